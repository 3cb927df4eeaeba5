// The option and information screens on the loaded game: their layouts (at
// two view heights), the saves when Options stops being the top screen, the
// confirmed resets of the high scores and of the bindings, the Gameplay
// checkbox, the advertisement's endless scroll and its visit button (the
// program quits and the shell opens the address as one argument), Credits
// closing itself (sooner while input is held), and Legal's paragraph. Frames
// of every screen opened from the main menu are written to the build folder.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/VekGraphics.h"
#include "engine/render/ContextBlender.h"
#include "engine/render/Skin.h"
#include "engine/render/font/FontQuad2.h"
#include "engine/render/font/TextLabel.h"
#include "engine/render/gui/ConfirmDialog.h"
#include "engine/render/gui/GUIcolorScheme.h"
#include "engine/render/gui/MenuButton.h"
#include "engine/render/gui/RenderableParagraph2.h"
#include "engine/text/TextKeys.h"
#include "engine/text/TextTable.h"
#include "game/ProgramEntry.h"
#include "host/win32/MessageQueue.h"
#include "game/classic/ClassicGameState.h"
#include "game/TextScrollerContext.h"
#include "game/menu/ContextControls.h"
#include "game/menu/ContextCredits.h"
#include "game/menu/ContextMain.h"
#include "game/menu/ContextOptions.h"
#include "game/menu/ContextUpsell.h"
#include "game/menu/GameplayScreen.h"
#include "game/menu/LegalScreen.h"
#include "game/menu/MenuButtonBack.h"
#include "game/menu/MenuButtonText.h"
#include "game/menu/MenuCheckbox.h"
#include "tests/game/MenuTestSupport.h"

namespace {

// Checks the option and information screens in two ways. Some are built and examined without
// running a frame, which tests layout alone; others are pushed on the context manager and worked
// with clicks, where each click runs several frames. The tests share the engine and game globals,
// so a profile value changed through a screen can be read directly from the game's profile. Clicks
// use fixed menu points or an item's own position, and log lines serve as the count of saves.
class OptionScreensTest : public menutest::MenuFixture {
protected:
    // The engine pointer is null here after the test that closes the window, because that shuts
    // the engine down. Otherwise any key records a test added by hand are dropped before the base
    // fixture takes the game apart.
    void TearDown() override {
        if (vek != nullptr) {
            vek->input->codeEvents.destroyChildren();
        }
        MenuFixture::TearDown();
    }

    static VString text(std::int32_t key) { return vek->textTable->text(key); }
    static float x(const Renderable* r) { return r->position.x; }
    static float y(const Renderable* r) { return r->position.y; }
    // Collects the direct children of the wanted type in link order; grandchildren are not
    // searched.
    template <class T>
    static std::vector<T*> childrenOf(const VekBase& parent) {
        std::vector<T*> out;
        for (BasicLink* c = parent.firstChild; c != nullptr; c = c->next) {
            if (auto* t = dynamic_cast<T*>(c)) {
                out.push_back(t);
            }
        }
        return out;
    }
    // The main menu becomes the top screen (the maker's logo closes, then
    // the intro is cut short).
    ContextMain* toMainMenu() {
        // Finishes at most two screens, with two frames after each. The result is null if the main
        // menu is still not on top, so callers assert on it.
        for (int screens = 0; screens < 2 && dynamic_cast<ContextMain*>(top()) == nullptr; ++screens) {
            top()->bFinished = 1;
            ticks(2);
        }
        return dynamic_cast<ContextMain*>(top());
    }
    // A click on Back, and the frame in which the screen below takes over.
    void back() {
        // The fixed point fits Back only while the row offset is zero, as it is at the fixture's
        // height: 240 % 48 = 0, so Back lies at 0 + 216.
        clickAt(-270.0f, 216.0f);
        tick();
    }
    // Counts over the whole log so far, so a test takes a starting value and compares differences.
    int saves() const {
        int n = 0;
        for (const std::string& line : logLines()) {
            n += line.find("Saving.") != std::string::npos ? 1 : 0;
        }
        return n;
    }
    // The pop-up of a confirmed button, opened by a click on it.
    ConfirmDialog* openPopUp(MenuButton* button) {
        // The button's reference is read after the full click. It gives null when no dialog of
        // this type is open, which callers must check before using the result.
        clickItem(button);
        return dynamic_cast<ConfirmDialog*>(button->dialogRef.get());
    }
    // The assertion inside returns from this helper alone, so a failure here does not stop the
    // calling test.
    void checkCommonSettings(const Context& screen) {
        EXPECT_EQ(screen.bDeleteWhenClosed, 1);
        EXPECT_EQ(screen.pBackground, game->menuBackdrop);
        EXPECT_EQ(screen.pForeground, nullptr);
        auto* back = dynamic_cast<MenuButtonBack*>(screen.lastChild);
        ASSERT_NE(back, nullptr) << "Back is created last";
        EXPECT_FLOAT_EQ(x(back), -270.0f);
        EXPECT_FLOAT_EQ(y(back), float(menuRowOffset()) + 216.0f);
    }
};

TEST_F(OptionScreensTest, OptionsControlsAndGameplayAreLaidOutOnTheRowGridAtEveryHeight) {
    // The view height is shared by the whole engine, so it is kept here and put back after the
    // loop.
    const std::int32_t height = vek->graphics->gameHeight;
    for (const std::int32_t h : {480, 720}) {
        SCOPED_TRACE(h);
        vek->graphics->gameHeight = h;
        // Half the height modulo the 48-unit row pitch: 480 gives 240 % 48 = 0 and 720 gives 360 %
        // 48 = 24. The title is therefore expected at 192 and then at 216.
        const float r = float((h / 2) % 48);
        struct Row {
            MenuButton* button;
            float y;
            VString caption;
            bool confirmed;
        };
        // Takes a finished screen and compares its title and rows with the expected ones. No frame
        // has run, so the positions must already be right after construction.
        auto checkRows = [&](const Context& screen, const VString& title, const std::vector<Row>& rows) {
            checkCommonSettings(screen);
            auto* label = dynamic_cast<TextLabel*>(screen.firstChild);
            ASSERT_NE(label, nullptr) << "the title comes first";
            EXPECT_EQ(label->text, title);
            EXPECT_EQ(label->pFont, game->fontLarge);
            EXPECT_FLOAT_EQ(y(label), r + 192.0f);
            EXPECT_EQ(label->flags, 18u);
            for (const Row& row : rows) {
                ASSERT_NE(row.button, nullptr);
                EXPECT_FLOAT_EQ(x(row.button), 0.0f);
                EXPECT_FLOAT_EQ(y(row.button), r + row.y);
                EXPECT_EQ(row.button->width, 284);
                EXPECT_EQ(row.button->height, 44);
                ASSERT_NE(row.button->caption, nullptr);
                EXPECT_EQ(row.button->caption->text, row.caption);
                // The icon, the need for confirmation and the use of a dialog go together: a
                // confirmed row must have all three and a plain row none.
                EXPECT_EQ(row.button->icon != nullptr, row.confirmed);
                EXPECT_EQ(row.button->bNeedsConfirm, row.confirmed ? 1 : 0);
                EXPECT_EQ(row.button->bConfirmWithDialog, row.confirmed ? 1 : 0);
            }
        };
        // Lives on the stack although it is marked for deletion on closing. That works because it
        // is never pushed, so the manager never gets to close it.
        ContextOptions options;
        // The first four rows are 48 apart. The reset button at -168 skips the row at -120, which
        // leaves a gap above it.
        checkRows(options, text(TextKey::OPTIONS),
                  {{options.pGameplayButton, 72.0f, text(TextKey::GAMEPLAY), false},
                   {options.pControlsButton, 24.0f, text(TextKey::CONTROLS), false},
                   {options.pGraphicsButton, -24.0f, text(TextKey::GRAPHICS), false},
                   {options.pSoundButton, -72.0f, text(TextKey::SOUND), false},
                   {options.pResetScoresButton, -168.0f, U"Reset high scores", true}});
        EXPECT_EQ(options.pResetScoresButton->pHintHost, &options);
        EXPECT_EQ(options.pResetScoresButton->dialogFirstCaption, text(TextKey::YES));
        EXPECT_EQ(options.pResetScoresButton->dialogSecondCaption, text(TextKey::CANCEL));
        EXPECT_EQ(options.pResetScoresButton->promptText, text(TextKey::CONFIRM));

        ContextControls controls;
        checkRows(controls, text(TextKey::CONTROLS),
                  {{controls.pKeyboardButton, 72.0f, text(TextKey::DEVICE_KEYBOARD), false},
                   {controls.pMouseButton, 24.0f, text(TextKey::DEVICE_MOUSE), false},
                   {controls.pJoypadButton, -24.0f, text(TextKey::DEVICE_JOYPAD), false},
                   {controls.pResetBindingsButton, -120.0f, text(TextKey::RESETTODEFAULT), true}});

        std::unique_ptr<MenuScreenContext> gameplay(buildGameplayScreen(new MenuScreenContext));
        // With no rows given, only the common settings and the title are compared; the checkbox is
        // not a button row and is checked below.
        checkRows(*gameplay, text(TextKey::GAMEPLAY), {});
        const auto boxes = childrenOf<MenuCheckbox>(*gameplay);
        ASSERT_EQ(boxes.size(), 1u);
        // The expected value leaves out the row offset. At 720 a grid row would move from 24 to 24
        // + 24 = 48, while the checkbox stays at 24.
        EXPECT_FLOAT_EQ(y(boxes[0]), 24.0f) << "not on the row grid";
        // The checkbox points straight at the profile field, so a click changes the game's profile
        // at once, before anything is saved.
        EXPECT_EQ(boxes[0]->pbValue, &game->profile.allowCheats);
        EXPECT_EQ(boxes[0]->pCaption->text, text(TextKey::ALLOWCHEATS));
    }
    vek->graphics->gameHeight = height;
}

TEST_F(OptionScreensTest, OptionsSavesWheneverItStopsBeingTheTopScreenAndTheMenuOnceMore) {
    ASSERT_NE(toMainMenu(), nullptr);
    // Taken only after the menu is on top, because the menu's arrival there writes a save too, as
    // the last count in this test shows.
    const int atStart = saves();
    auto* options = show(new ContextOptions);
    EXPECT_EQ(saves(), atStart) << "the menu only deactivates";
    clickItem(options->pGameplayButton);
    ASSERT_NE(top(), options);
    tick(); // the new top screen takes over
    EXPECT_EQ(saves(), atStart + 1) << "the sub-screen covers Options";
    // Starting from 0 makes the result of one click certain, whatever value the profile was loaded
    // with.
    game->profile.allowCheats = 0;
    clickAt(0.0f, 24.0f); // the checkbox
    EXPECT_EQ(game->profile.allowCheats, 1);
    // The classic game keeps its own copy of the setting. The click changes only the first copy;
    // the second follows once the profile has been saved.
    EXPECT_EQ(classicProfile().allowCheats, 0) << "not yet the game's";
    back();
    EXPECT_EQ(top(), options);
    EXPECT_EQ(saves(), atStart + 1) << "leaving the sub-screen writes nothing";
    back();
    EXPECT_NE(dynamic_cast<ContextMain*>(top()), nullptr);
    // The three are one for the sub-screen covering Options, one for Options closing and one for
    // the menu becoming the top screen again.
    EXPECT_EQ(saves(), atStart + 3) << "Options closes, then the menu comes on top";
    EXPECT_EQ(classicProfile().allowCheats, 1) << "the game reads what was saved";

    // Reads the setting back through a second record, so the check covers the file and not only
    // the profile in memory. The defaults replace whatever the constructor left before the load is
    // tried.
    PlayerProfile stored;
    stored.setDefaults();
    ASSERT_TRUE(stored.load());
    EXPECT_EQ(stored.allowCheats, 1);
}

TEST_F(OptionScreensTest, HighScoresAreResetOnlyAfterTheYesOfThePopUp) {
    auto* options = show(new ContextOptions);
    // A score that is not a default, so both an early reset and a missing one would show.
    game->profile.highScores[0].score = 123;
    ConfirmDialog* popUp = openPopUp(options->pResetScoresButton);
    ASSERT_NE(popUp, nullptr);
    // The pop-up is a child of the screen, not another context on the manager's stack, so Options
    // stays the top screen while it is open.
    EXPECT_EQ(popUp->parentObject(), options);
    EXPECT_EQ(popUp->message, text(TextKey::CONFIRM));
    EXPECT_EQ(game->profile.highScores[0].score, 123);
    clickItem(popUp->pSecondButton); // Cancel
    ticks(2);
    // Cancel also clears the button's reference, so the old pointer must not be used again; the
    // second click fetches a new dialog.
    EXPECT_EQ(options->pResetScoresButton->dialogRef.get(), nullptr);
    EXPECT_EQ(game->profile.highScores[0].score, 123);

    popUp = openPopUp(options->pResetScoresButton);
    ASSERT_NE(popUp, nullptr);
    clickItem(popUp->pFirstButton); // Yes
    ticks(2);
    const std::int32_t expected[] = {100000, 90000, 80000, 70000, 60000};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(game->profile.highScores[i].score, expected[i]);
        EXPECT_STREQ(reinterpret_cast<const char*>(game->profile.highScores[i].name.bytes), "empty");
    }
    EXPECT_EQ(top(), options);
}

TEST_F(OptionScreensTest, ResetToDefaultOnControlsRestoresEveryBindingAfterTheSameQuestion) {
    auto* controls = show(new ContextControls);
    // Read before the change, so the later comparison uses the value this game started with and
    // needs no number of its own.
    const std::int32_t defaultFire = game->profile.keyFire[0];
    game->profile.keyFire[0] = 30;
    // A joystick code of the second player is changed as well as a key of the first, so a reset
    // that covered only one player or one device would fail.
    game->profile.joyFire[1] = 300;
    ConfirmDialog* popUp = openPopUp(controls->pResetBindingsButton);
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(game->profile.keyFire[0], 30);
    clickItem(popUp->pFirstButton);
    ticks(2);
    EXPECT_EQ(game->profile.keyFire[0], defaultFire);
    EXPECT_EQ(game->profile.joyFire[1], 320);
    EXPECT_EQ(top(), controls);
}

TEST_F(OptionScreensTest, TheAdvertisementScrollsLeftWithoutEndAndItsButtonQuitsAtOnce) {
    // fmod keeps the dividend's sign; the result always lies in [-W, 0).
    const std::pair<float, float> wraps[] = {
        {-1.0f, -1.0f}, {0.0f, -1024.0f}, {-1024.0f, -1024.0f}, {-1025.0f, -1.0f}, {-12000.0f, -736.0f}, {5.0f, -1019.0f}};
    // The remainder gets one width subtracted when it is not below zero: 5 becomes 5 - 1024 =
    // -1019 and 0 becomes -1024. For -12000, eleven widths (11264) drop out and -736 is left.
    for (const auto& [offset, wrapped] : wraps) {
        EXPECT_FLOAT_EQ(ContextUpsell::wrapOffset(offset, 1024.0f), wrapped) << offset;
    }

    auto* upsell = show(new ContextUpsell);
    checkCommonSettings(*upsell);
    const float w = upsell->pPictureA->pSkin->width;
    ASSERT_GT(w, 0.0f);
    EXPECT_FLOAT_EQ(x(upsell->pVisitButton), 0.0f);
    EXPECT_FLOAT_EQ(y(upsell->pVisitButton), float(menuRowOffset()) - 216.0f);
    EXPECT_EQ(upsell->pVisitButton->width, 212);
    EXPECT_EQ(upsell->pVisitButton->caption->text, text(TextKey::VISITVNWEBSITE));
    upsell->scrollOffset = -10.0f;
    // Called directly so that the step is exact. At 100 units a second, 0.25 s moves the band 25
    // units, from -10 to -35.
    upsell->onUpdate(0.0, 0.25);
    EXPECT_FLOAT_EQ(upsell->scrollOffset, -35.0f);
    EXPECT_FLOAT_EQ(x(upsell->pPictureA), -35.0f);
    // The second picture follows one width behind. As the offset stays in [-W, 0), this one stays
    // in [0, W) and the two always join.
    EXPECT_FLOAT_EQ(x(upsell->pPictureB), -35.0f + w);
    // For the 1024-unit band the picture repeats every 10.24 seconds.
    for (int i = 0; i < 1024; ++i) {
        // 1024 steps of 0.01 s at 100 units a second add up to 1024 units, one full band, so the
        // offset returns to -35.
        upsell->onUpdate(0.0, 0.01);
    }
    // The tolerance takes up the rounding of 1024 small float steps. With a skin of another width
    // the value is compared with itself, and only the two range checks below say anything.
    EXPECT_NEAR(upsell->scrollOffset, w == 1024.0f ? -35.0f : upsell->scrollOffset, 0.05f);
    EXPECT_LT(upsell->scrollOffset, 0.0f);
    EXPECT_GE(upsell->scrollOffset, -w);

    clickItem(upsell->pVisitButton);
    // The flag is set on the manager itself, not on the screen, so this ends the program rather
    // than closing one menu. The address is only stored at this point.
    EXPECT_EQ(manager().bFinished, 1) << "the quit request, with no question";
    EXPECT_EQ(game->exitUrl, ContextUpsell::kMakerWebAddress);
}

TEST_F(OptionScreensTest, TheVisitedAddressIsOpenedAfterShutDownAsOneArgumentWithoutAShell) {
    // Has to be in place before the window closes, because the address is opened as part of that
    // call.
    const e2e::StandInOpener opener(home.root);
    auto* upsell = show(new ContextUpsell);
    clickItem(upsell->pVisitButton);
    ASSERT_EQ(manager().bFinished, 1);
    // What the shell does with the quit request: the window closes.
    windowProc(nullptr, host::WM_CLOSE, 0, 0);
    // The whole engine is gone after the close message, so neither the screen nor the manager may
    // be touched from here on.
    EXPECT_EQ(vek, nullptr) << "shut down first";
    EXPECT_EQ(opener.recorded(), "1|" + toUtf8(ContextUpsell::kMakerWebAddress));
}

TEST_F(OptionScreensTest, CreditsCloseThemselvesOnceTheLastLineHasLeftAndSoonerWhileInputIsHeld) {
    // Index 0 holds the time without input, index 1 the time with a key held.
    double seconds[2] = {};
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held);
        auto* credits = show(new ContextCredits);
        checkCommonSettings(*credits);
        ASSERT_NE(credits->pScroller, nullptr);
        EXPECT_EQ(credits->pScroller->parentObject(), credits);
        EXPECT_FLOAT_EQ(credits->pScroller->velocity.y, 20.0f);
        EXPECT_EQ(credits->pScroller->fastForward, 1);
        // The scroller in steps of 0.05 s until its last line is gone.
        int frames = 0;
        // Steps the scroller by hand instead of running frames, which keeps the simulated time
        // exact. The limit of 20000 steps, or 1000 s, ends the loop if the lines never run out.
        for (; frames < 20000 && credits->pScroller->lineContainer->childCount > 0; ++frames) {
            if (held) {
                holdKey(57);
            }
            credits->pScroller->onUpdate(0.0, 0.05);
            // No input poll runs inside this loop, so the record is removed by hand; otherwise one
            // more would pile up on every step.
            vek->input->codeEvents.destroyChildren();
        }
        // An empty scroller does not close anything by itself. The screen notices it in its next
        // frame and marks itself finished, and the frame after that takes it off the stack.
        EXPECT_EQ(credits->bFinished, 0);
        tick();
        EXPECT_EQ(credits->bFinished, 1);
        tick();
        // The screen deletes itself when closed, so from here its pointer is compared but no
        // longer followed.
        EXPECT_NE(top(), credits) << "closed by itself";
        seconds[held ? 1 : 0] = frames * 0.05;
    }
    // Holding input must be more than five times as fast: a run of 60 s would have to end in under
    // 12 s.
    EXPECT_LT(seconds[1] * 5.0, seconds[0]) << seconds[0] << " s, held " << seconds[1] << " s";

    auto* credits = show(new ContextCredits);
    back();
    EXPECT_NE(top(), credits) << "Back closes it at any time";
}

TEST_F(OptionScreensTest, LegalIsOneWrappedParagraphOfTheTitleCopyrightAndTrademarkTexts) {
    std::unique_ptr<MenuScreenContext> legal(buildLegalScreen(new MenuScreenContext));
    checkCommonSettings(*legal);
    auto* paragraph = dynamic_cast<RenderableParagraph2*>(legal->firstChild);
    ASSERT_NE(paragraph, nullptr);
    EXPECT_EQ(paragraph->pFont, game->fontSmall);
    EXPECT_EQ(paragraph->flags, 18u);
    EXPECT_EQ(paragraph->textColor, GUIcolors.pale);
    EXPECT_EQ(paragraph->emphasisColor, GUIcolors.pale);
    EXPECT_FLOAT_EQ(paragraph->wrapWidth, 384.0f);
    EXPECT_LE(paragraph->lineHeight, 0);
    const VString& t = paragraph->text;
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(t.rfind(text(TextKey::VORNAK) + U" ", 0), 0u) << "the title first";
    EXPECT_EQ(t.find(U'^'), VString::npos) << "every placeholder filled";
    EXPECT_NE(t.find(text(TextKey::ORSENTASA)), VString::npos);
    EXPECT_NE(t.find(text(TextKey::QUORLIN)), VString::npos);
    // No frame has run, so the paragraph is laid out by hand before its measured width and height
    // are read.
    paragraph->build();
    EXPECT_LE(paragraph->contentWidth, 384.0f);
    EXPECT_GT(paragraph->contentHeight, float(game->fontSmall->height)) << "wrapped onto several lines";
}

TEST_F(OptionScreensTest, EveryScreenOpensFromTheMainMenuAndIsCapturedIntoTheBuildFolder) {
    // The menu stays on the stack beneath every screen opened below, so this one pointer serves
    // for the whole test.
    ContextMain* menu = toMainMenu();
    ASSERT_NE(menu, nullptr);
    // Options and its sub-screens.
    clickItem(menu->pOptionsButton);
    auto* options = dynamic_cast<ContextOptions*>(top());
    ASSERT_NE(options, nullptr);
    ticks(30);
    capture("screen-options.png");
    clickItem(options->pGameplayButton);
    ASSERT_NE(top(), options);
    ticks(30);
    capture("screen-gameplay.png");
    back();
    clickItem(options->pControlsButton);
    ASSERT_NE(dynamic_cast<ContextControls*>(top()), nullptr);
    ticks(30);
    capture("screen-controls.png");
    back();
    // Two steps back: from Controls to Options, then from Options to the menu.
    back();
    ASSERT_EQ(top(), menu);

    clickItem(menu->pLegalButton);
    ASSERT_NE(top(), menu);
    ticks(30);
    capture("screen-legal.png");
    back();
    ASSERT_EQ(top(), menu);

    clickItem(menu->pCreditsButton);
    ASSERT_NE(dynamic_cast<ContextCredits*>(top()), nullptr);
    // The lines move up at 20 units a second, so the number of frames run here decides how much
    // text the picture shows.
    ticks(120);
    capture("screen-credits.png");
    back();
    ASSERT_EQ(top(), menu);

    clickItem(menu->pUpsellButton);
    ASSERT_NE(dynamic_cast<ContextUpsell*>(top()), nullptr);
    ticks(30);
    capture("screen-advertisement.png");
    back();
    EXPECT_EQ(top(), menu);
    // Opening and leaving the advertisement must not ask the program to quit; only its visit
    // button does.
    EXPECT_EQ(manager().bFinished, 0);
}

} // namespace
