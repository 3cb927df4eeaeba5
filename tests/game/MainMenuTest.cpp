// The main menu on the loaded game: where it sits on the stack, its layout on
// the 48-unit grid at three view heights, the save and the music each time it
// comes on top, closing by Back (with and without the question) and by the
// exit button, the start button, the crash key, and the text buttons' widths.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/FatalError.h"
#include "engine/core/VekException.h"
#include "engine/platform/ResourceManager.h"
#include "engine/platform/SoundStream.h"
#include "engine/platform/AudioGroup.h"
#include "engine/platform/VekAudio.h"
#include "engine/platform/VekInput.h"
#include "engine/render/ContextBlender.h"
#include "engine/render/QuadSoup.h"
#include "engine/render/font/TextLabel.h"
#include "engine/render/gui/ConfirmDialog.h"
#include "engine/render/gui/GuiResources.h"
#include "engine/render/gui/MenuButton.h"
#include "game/ContextClassicGame.h"
#include "game/ContextMainClassic.h"
#include "game/menu/FireworkLaunch.h"
#include "game/LoadingContext.h"
#include "game/menu/MenuButtonBack.h"
#include "game/menu/MenuButtonExit.h"
#include "game/menu/MenuButtonText.h"
#include "host/win32/MessageQueue.h"
#include "host/win32/VirtualKeys.h"
#include "tests/game/GameTestSupport.h"
#include "tests/platform/InputTestFixture.h"

namespace {

// Windows gives letter keys the code of their ASCII capital and has no VK_ name for them.
constexpr std::uint8_t kKeyX = 0x58;

// Loading leaves the menu on the stack beneath the intro and the maker's logo, so most tests begin
// with closeLogo. After that they act through scripted keys, mouse calls or a button's flag, and
// read the outcome from the context stack after a number of ticks, since closing, answering and
// rebuilding are spread over frames.
class MainMenuTest : public gametest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The base method's skip does not end this one; without the check the game would be loaded
        // all the same.
        if (IsSkipped()) {
            return;
        }
        host::setInputDevices(&devices);
        startGame();
        ASSERT_TRUE(loadAll());
    }
    void TearDown() override {
        // The game goes down with the devices still installed. They are a member of the fixture
        // and outlive this method, so the host's pointer stays valid until it is cleared.
        GameFixture::TearDown();
        host::setInputDevices(nullptr);
    }

    // The last child is the topmost screen. Each tick can change it, so tests ask again and do not
    // keep the result.
    Context* top() const { return static_cast<Context*>(game->contextManager->lastChild); }
    // Searches from the bottom, so it finds the menu under other screens too. Null tells the
    // closing tests that the menu has left the stack.
    ContextMain* menu() const {
        for (BasicLink* screen = game->contextManager->firstChild; screen != nullptr; screen = screen->next) {
            if (auto* found = dynamic_cast<ContextMain*>(screen)) {
                return found;
            }
        }
        return nullptr;
    }
    // The maker's logo closes, then the intro beneath it is cut short; the
    // menu becomes the top screen.
    void closeLogo() {
        // At most two screens are closed, and the type check ends the loop as soon as the menu is
        // on top. Without it the second pass could finish the menu itself.
        for (int screens = 0; screens < 2 && dynamic_cast<ContextMain*>(top()) == nullptr; ++screens) {
            top()->bFinished = 1;
            tick();
        }
        tick();
    }
    // Holds the keys for one frame, then lets go for one.
    void press(std::initializer_list<std::uint8_t> keys) {
        // All keys go down before the tick, so the game sees them as one combination. The frame
        // after the release makes a later press of the same key count as new. If the first tick
        // throws, the keys stay down and the caller has to let them go.
        for (const std::uint8_t key : keys) {
            devices.setVirtualKey(key, true);
        }
        tick();
        for (const std::uint8_t key : keys) {
            devices.setVirtualKey(key, false);
        }
        tick();
    }
    // Back, then the question answered with the keys: Enter on the first
    // button (yes), or Right and Enter (no). Under key navigation the
    // question opens with the pointer on its first button.
    void answerBack(bool yes) {
        press({host::VK_RIGHT});
        press({static_cast<std::uint8_t>(host::VK_ESCAPE)});
        // A fatal failure in a helper leaves only the helper; the calling test goes on and reports
        // its own checks as well.
        ASSERT_NE(dynamic_cast<ConfirmDialog*>(top()), nullptr) << "Back asks first";
        tick();
        if (!yes) {
            // Moves from the first button, yes, to the second, no, so that Enter below confirms
            // that one.
            press({host::VK_RIGHT});
        }
        press({static_cast<std::uint8_t>(host::VK_RETURN)});
        tick(); // the answer
        tick(); // the question closes
    }
    int savesLogged() const {
        int count = 0;
        for (const std::string& line : logLines()) {
            // The literal is split because a question mark pair followed by a parenthesis is a
            // trigraph, which older language modes turn into a square bracket. Trigraphs are
            // replaced before neighbouring literals are joined, so the two halves stay as written.
            count += line.find("??" "?(): Saving.") != std::string::npos ? 1 : 0;
        }
        return count;
    }
    // The stream that audio group 1 holds as its music, null when there is none. The tests compare
    // it with the loaded resource or with null.
    SoundStream* music() const { return vek->audio->currentGroup(1)->music; }

    inputtest::ScriptedDevices devices;
};

TEST_F(MainMenuTest, WaitsBelowTheMakersLogoThenSavesAndPlaysTheMusicEachTimeItComesOnTop) {
    // From the bottom: the loading screen, the menu, the intro and the maker's logo.
    ASSERT_EQ(game->contextManager->childCount, 4);
    ContextMain* main = menu();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(game->contextManager->firstChild->next, main) << "above the loading screen, below the intro and the logo";
    EXPECT_EQ(main->pStartButton, nullptr) << "buttons come with the first activation";
    EXPECT_EQ(main->pBackground, static_cast<Context*>(game->menuBackdrop));
    EXPECT_EQ(main->pForeground, game->menuOverlay);
    EXPECT_EQ(main->bConfirmClose, 1);
    EXPECT_EQ(main->bDeleteWhenClosed, 1);
    // Only the range is checked, as the delay is not one fixed value.
    EXPECT_GE(main->launchDelay, 0.1);
    EXPECT_LE(main->launchDelay, 3.0);
    // The log already holds earlier lines, so only the difference from this count says something.
    const int savesBefore = savesLogged();

    closeLogo();
    ASSERT_EQ(top(), main);
    // closeLogo runs more than one frame with the menu on top, so a single new save shows that it
    // belongs to the activation and not to the frame.
    EXPECT_EQ(savesLogged(), savesBefore + 1);
    // Start, options, upsell, legal and credits.
    EXPECT_EQ(main->pButtonLayer->childCount, 5);
    EXPECT_EQ(music(), vek->resourceManager->find(U"musicMenu", true));

    // A screen over the menu and back: one more save, the buttons rebuilt,
    // the music not restarted.
    auto* cover = new Context;
    // The stack deletes the screen once it has closed, so the test does not touch it after the
    // tick that follows bFinished.
    cover->bDeleteWhenClosed = 1;
    game->contextManager->push(cover);
    tick();
    // Being covered does not save; the next save comes only when the menu is on top again.
    EXPECT_EQ(savesLogged(), savesBefore + 1);
    cover->bFinished = 1;
    tick();
    EXPECT_EQ(top(), main);
    EXPECT_EQ(savesLogged(), savesBefore + 2);
    EXPECT_EQ(main->pButtonLayer->childCount, 5) << "the old buttons went";
    EXPECT_EQ(music(), vek->resourceManager->find(U"musicMenu", true));
}

TEST_F(MainMenuTest, LaysItsItemsOnTheRowGridOfTheViewHeight) {
    struct Case {
        std::int32_t width, height, rowOffset;
    };
    // Each offset is what half the height leaves over from rows of 48: 240 is 5 rows exactly, 360
    // is 7 rows and 24, 540 is 11 rows and 12. The width plays no part in it.
    const Case cases[] = {{640, 480, 0}, {1280, 720, 24}, {1920, 1080, 12}};
    // The test overwrites the size that the running game uses, so it is kept and put back at the
    // end.
    const std::int32_t savedWidth = vek->graphics->gameWidth;
    const std::int32_t savedHeight = vek->graphics->gameHeight;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        vek->graphics->gameWidth = c.width;
        vek->graphics->gameHeight = c.height;
        ASSERT_EQ(menuRowOffset(), c.rowOffset);
        const auto r = float(c.rowOffset);
        std::unique_ptr<ContextMainClassic> main(new ContextMainClassic);
        // This menu is never pushed, so the activation that builds the buttons is called by hand.
        // It comes after the view size is set, on which the layout depends.
        main->onActivate(1);

        // Fixed children: rockets, Earth, logo, button layer, exit, build line.
        ASSERT_EQ(main->childCount, 6);
        EXPECT_EQ(main->firstChild, main->pRocketLayer);
        auto* exit = dynamic_cast<MenuButtonExit*>(main->childAt(4));
        ASSERT_NE(exit, nullptr);
        // Centred at 294 and 44 wide, the button ends at 316, 4 units inside the right edge of a
        // 640 view. The build line and the Legal link start at -316, the same margin on the left.
        EXPECT_EQ(exit->position, (Vec3f{294.0f, r + 216.0f, 0.0f}));
        EXPECT_EQ(exit->width, 44);
        EXPECT_EQ(exit->height, 44);
        EXPECT_EQ(exit->icon->pSkin, requiredSkin(U"ui-icons32x32:3"));
        auto* buildLine = dynamic_cast<TextLabel*>(main->childAt(5));
        ASSERT_NE(buildLine, nullptr);
        EXPECT_EQ(buildLine->position, (Vec3f{-316.0f, r + 240.0f, 0.0f}));
        EXPECT_EQ(buildLine->flags, 9u);
        EXPECT_EQ(toUtf8(buildLine->text), toUtf8(getBuildString()) + " 222x");

        const struct {
            MenuButton* button;
            float x;
            const char* caption;
            const char32_t* icon;
        } large[] = {{main->pStartButton, -144.0f, "Save the World", U"ui-icons32x32:11"},
                     {main->pOptionsButton, 0.0f, "Options", U"ui-icons32x32:12"},
                     {main->pUpsellButton, 144.0f, "Zavo Dezizode!", U"ui-icons32x32:13"}};
        for (const auto& l : large) {
            ASSERT_NE(l.button, nullptr);
            EXPECT_EQ(l.button->position, (Vec3f{l.x, -(r + 192.0f), 0.0f}));
            // Widths and heights are whole 48-unit cells less 4: 140 from three cells, 92 from
            // two, 44 from one. With centres 144 apart, neighbouring buttons are left 4 units
            // apart.
            EXPECT_EQ(l.button->width, 140);
            EXPECT_EQ(l.button->height, 92);
            ASSERT_NE(l.button->caption, nullptr);
            EXPECT_EQ(toUtf8(l.button->caption->text), l.caption);
            ASSERT_NE(l.button->icon, nullptr);
            EXPECT_EQ(l.button->icon->pSkin, requiredSkin(l.icon));
            EXPECT_GT(l.button->icon->position.y, l.button->caption->position.y) << "the icon above the caption";
        }

        // The links: Legal from the left edge, Credits 2 units right of it.
        MenuButtonText* legal = main->pLegalButton;
        MenuButtonText* credits = main->pCreditsButton;
        ASSERT_NE(legal, nullptr);
        ASSERT_NE(credits, nullptr);
        EXPECT_EQ(toUtf8(legal->label->text), "Legal");
        EXPECT_EQ(toUtf8(credits->label->text), "Credits");
        for (MenuButtonText* link : {legal, credits}) {
            EXPECT_EQ(link->height, 24);
            EXPECT_LE(link->width, 144);
            // An even width halves without a remainder, so a link's centre falls on a whole unit
            // and its text stays sharp on the pixel grid in a view shown one to one.
            EXPECT_EQ(link->width % 2, 0);
            EXPECT_EQ(link->position.y, r + 206.0f);
        }
        // With a link 60 wide the centre lies at -316 + 30 = -286.
        EXPECT_EQ(legal->position.x, float(-316 + legal->width / 2));
        const std::int32_t legalRight = -316 + 2 * (legal->width / 2);
        // Continuing with 60, Legal ends at -256, Credits starts at -254, and a Credits link 70
        // wide has its centre at -219.
        EXPECT_EQ(credits->position.x, float(legalRight + 2 + credits->width / 2));
    }
    vek->graphics->gameWidth = savedWidth;
    vek->graphics->gameHeight = savedHeight;
}

TEST_F(MainMenuTest, BackAsksAndOnlyYesQuits) {
    closeLogo();
    ContextMain* main = menu();
    // No comes first because yes ends the stack. The question can then be asked a second time on
    // the same menu.
    answerBack(false);
    EXPECT_EQ(top(), main) << "no keeps the menu";
    EXPECT_FALSE(game->contextManager->bFinished);

    answerBack(true);
    tick();
    EXPECT_EQ(menu(), nullptr) << "yes closes it";
    // Closing the menu takes the loading screen beneath it along, and the empty stack goes with
    // the request to quit.
    EXPECT_EQ(game->contextManager->childCount, 0);
    EXPECT_TRUE(game->contextManager->bFinished) << "the quit request";
}

TEST_F(MainMenuTest, AfterKeysTheMouseClicksWhatThePointerIsOn) {
    // Window pixels show the 640 x 480 view one to one. The display here
    // reports no arrival of the cursor the keys sent: the cursor may already
    // stand there.
    struct StandardViewport {
        // Constructor and destructor switch the static source, so it is restored even when a fatal
        // assertion leaves the test early.
        StandardViewport() { VekInput::viewportSource = &VekInput::standardViewport; }
        ~StandardViewport() { VekInput::viewportSource = &VekInput::engineViewport; }
    } viewport;
    closeLogo();
    ContextMain* main = menu();
    VekInput& in = *vek->input;
    in.windowActive = 1;
    // A first key puts the input under key navigation, which is what makes the question open with
    // the pointer on yes.
    press({host::VK_LEFT});
    press({static_cast<std::uint8_t>(host::VK_ESCAPE)});
    auto* dialog = dynamic_cast<ConfirmDialog*>(top());
    ASSERT_NE(dialog, nullptr);
    tick();
    tick();
    ASSERT_NE(dialog->pSecondButton, nullptr);
    // Row 3 of the world matrix holds the translation, here the button's x measured from the
    // middle of the view. The pointer is in window pixels, so 320 is taken off before comparing;
    // one pixel is allowed for rounding.
    const float yesX = dialog->pFirstButton->worldMatrix.at(3, 0);
    EXPECT_NEAR(in.mousePosition.x - 320.0f, yesX, 1.0f) << "the keys leave the pointer on yes";

    // The player moves to no, as the window procedure reports it, and clicks.
    const int x = int(320.0f + dialog->pSecondButton->worldMatrix.at(3, 0));
    // Pixel y runs downwards from the top and view y upwards from the middle, so it is subtracted:
    // a button at (72, -30) lies at pixel (392, 270).
    const int y = int(240.0f - dialog->pSecondButton->worldMatrix.at(3, 1));
    in.setInputMode(1);
    in.onMouseMove(x, y);
    tick();
    // The earlier key selection must not pull the pointer back to yes, or the click below would
    // quit the game.
    EXPECT_EQ(in.windowMousePosition[0], x) << "the pointer stays where the player put it";
    in.setInputMode(1);
    in.onMouseButtonDown(0);
    tick();
    in.onMouseButtonUp(0);
    tick();
    tick();
    tick();
    EXPECT_EQ(top(), main) << "no keeps the menu";
    EXPECT_FALSE(game->contextManager->bFinished);
}

TEST_F(MainMenuTest, WithoutConfirmationBackQuitsAtOnce) {
    // Set and applied before the menu first comes on top, so the first Back already follows it.
    game->profile.confirmTwice = 0;
    game->applySettings();
    closeLogo();
    press({static_cast<std::uint8_t>(host::VK_ESCAPE)});
    tick();
    EXPECT_EQ(menu(), nullptr);
    EXPECT_TRUE(game->contextManager->bFinished);
}

TEST_F(MainMenuTest, TheExitButtonQuits) {
    closeLogo();
    // Index 4 among the menu's fixed children, as the layout test checks; a child inserted before
    // it would move it.
    auto* exit = dynamic_cast<MenuButtonExit*>(menu()->childAt(4));
    ASSERT_NE(exit, nullptr);
    exit->activate(); // what a click or a confirmed key selection ends in
    // Two frames, as the close request and the removal of the screens need not fall into the same
    // one.
    tick();
    tick();
    EXPECT_EQ(menu(), nullptr);
    EXPECT_TRUE(game->contextManager->bFinished);
}

TEST_F(MainMenuTest, BackButtonsAndTheExitButtonCloseWhateverScreenIsOnTop) {
    closeLogo();
    auto* options = new Context;
    options->bDeleteWhenClosed = 1;
    auto* back = new MenuButtonBack(-270.0f, 216.0f, 0.0f);
    // The button is given no target screen. It closes whichever screen is on top, here this plain
    // one.
    options->addChild(back);
    game->contextManager->push(options);
    tick();
    // Two cells of 48 by one, each less 4.
    EXPECT_EQ(back->width, 92);
    EXPECT_EQ(back->height, 44);
    EXPECT_EQ(toUtf8(back->caption->text), "Back");
    EXPECT_EQ(back->icon->pSkin, requiredSkin(U"ui-icons32x32:4"));
    EXPECT_LT(back->icon->position.x, back->caption->position.x) << "icon at the left";
    back->activate();
    tick();
    // Only one screen closes per activation: the menu below stays and no quit is requested.
    EXPECT_EQ(top(), menu()) << "back to the menu, which stays";
    EXPECT_FALSE(game->contextManager->bFinished);
}

TEST_F(MainMenuTest, StartingKeepsTheMusicOnlyWithInGameMusic) {
    closeLogo();
    ContextMain* main = menu();
    // With music comes first because the run without it leaves no stream playing, and the first
    // check needs the menu's music to be there still.
    for (const std::uint8_t inGameMusic : {1, 0}) {
        SCOPED_TRACE(int(inGameMusic));
        game->profile.inGameMusic = inGameMusic;
        // Setting the flag stands in for a click. The menu reads it in its update and clears it,
        // so that one click opens one screen.
        main->pStartButton->bActivated = 1;
        tick();
        EXPECT_EQ(main->pStartButton->bActivated, 0) << "read and cleared";
        EXPECT_NE(dynamic_cast<ContextClassicGame*>(top()), nullptr) << "the game screen is pushed";
        tick();
        // Both sides are truth values, so one line covers both passes: a stream with the setting
        // on, null with it off.
        EXPECT_EQ(music() != nullptr, inGameMusic != 0);
        top()->bFinished = 1;
        tick();
        tick();
        EXPECT_EQ(top(), main);
    }
    // The other buttons each push their screen over the menu (which rebuilds
    // its buttons when it is on top again).
    const auto buttons = [main]() -> std::vector<MenuItem*> {
        // Read from the menu on each call. The buttons are built anew when the menu comes back on
        // top, so pointers gathered before the loop would be stale after the first screen closes.
        return {main->pOptionsButton, main->pUpsellButton, main->pLegalButton, main->pCreditsButton};
    };
    for (std::size_t i = 0; i < 4; ++i) {
        MenuItem* item = buttons()[i];
        item->bActivated = 1;
        tick();
        EXPECT_EQ(item->bActivated, 0);
        Context* opened = top();
        EXPECT_NE(opened, main);
        // The opened screen lies directly on the menu, with nothing pushed in between.
        EXPECT_EQ(opened->prev, main);
        opened->bFinished = 1;
        tick();
        EXPECT_EQ(top(), main);
    }
}

TEST_F(MainMenuTest, OnlyCtrlAltXStopsTheProgramAndOnlyFromTheMenu) {
    const std::uint8_t ctrl = host::VK_LCONTROL, alt = host::VK_LMENU, shift = host::VK_LSHIFT;
    // On the maker's logo the combination does nothing (the logo closes on
    // keys it knows only).
    press({ctrl, alt, kKeyX});
    closeLogo();
    // Each set lacks a needed modifier or, in the last, adds Shift. The modifiers must match
    // exactly; holding more than Ctrl and Alt does not count.
    const std::initializer_list<std::uint8_t> harmless[] = {
        {kKeyX}, {ctrl, kKeyX}, {alt, kKeyX}, {ctrl, alt, shift, kKeyX}};
    for (const auto& keys : harmless) {
        press(keys);
    }
    // None of the sets closed the menu, so the real combination below reaches it.
    ASSERT_NE(menu(), nullptr);
    try {
        // The exception comes out of the tick inside press and passes through the frame code up to
        // here.
        press({ctrl, alt, kKeyX});
        FAIL() << "Ctrl+Alt+X did not stop the program";
    } catch (const VekException& error) {
        // The message is compared as a whole, so a change to its wording, to the line it carries
        // or to the build text shows up here.
        EXPECT_EQ(toUtf8(error.message), "Error: `Crash requested.` Function: `???` File: `ContextMain` Line: `309` "
                                         "Build: `VN1 v2.1hv WIN 32-bit REL DX11`");
    }
    // The exception left press before its release loop, so the keys are still held and are let go
    // by hand.
    for (const std::uint8_t key : {ctrl, alt, kKeyX}) {
        devices.setVirtualKey(key, false);
    }
}

TEST_F(MainMenuTest, ATextButtonFitsItsPanelToItsTextUpToTheMaximum) {
    const struct {
        // The panel is the text plus 2 units on each side, rounded up to an even width and limited
        // to the maximum: 41 gives 45, so 46; 139 gives 143, so 144; 400 is cut to 144; an empty
        // text keeps the 4 units of border; and 45 in 30 gives 30.
        std::int32_t text, maximum, panel;
    } widths[] = {{40, 144, 44}, {41, 144, 46}, {139, 144, 144}, {400, 144, 144}, {0, 144, 4}, {45, 30, 30}};
    for (const auto& w : widths) {
        EXPECT_EQ(MenuButtonText::panelWidthFor(w.text, w.maximum), w.panel) << w.text << " in " << w.maximum;
    }
    // A long text: the widest panel, the text squeezed sideways into it less
    // 2 units on each side, starting 2 units inside the left edge.
    MenuButtonText link(U"A caption far too long for the narrow link button", 144);
    EXPECT_EQ(link.width, 144);
    EXPECT_EQ(link.height, 24);
    // The maximum of 144 less 2 units on each side.
    EXPECT_EQ(link.label->maxWidth, 140);
    // With the aspect not kept, only the width is squeezed; the letters keep their height.
    EXPECT_EQ(link.label->bKeepAspect, 0);
    // The panel is centred on the link, so its left edge is at -72, and 2 units further in is -70.
    EXPECT_EQ(link.label->position.x, -70.0f);
    EXPECT_EQ(link.label->flags, 17u);
    // Lays the text out now, since no frame runs here and the widths below come from that layout.
    link.label->rebuild();
    EXPECT_GT(link.label->width, 140) << "the text is wider than the panel";
    // The label's own width stays the unsqueezed one, while the built quads carry the squeezed
    // width. The small allowance covers float rounding.
    EXPECT_LE(link.label->soup().width, 140.0f + 1e-3f);
    EXPECT_EQ(link.bActivated, 0);
}

TEST_F(MainMenuTest, LaunchesFireworksOnlyWhenBuiltOnTheTwentyFourthOfJuly) {
    // Static, because a lambda turned into a plain function pointer cannot capture, yet the date
    // has to change between menus.
    static std::int32_t month = 0;
    static std::int32_t day = 0;
    const LocalDateReader savedReader = readLocalDate;
    readLocalDate = [](std::int32_t* m, std::int32_t* d) {
        *m = month;
        *d = day;
    };
    const struct {
        std::int32_t month, day;
        bool fireworks;
    } dates[] = {{7, 24, true}, {7, 23, false}, {6, 24, false}, {7, 25, false}};
    for (const auto& date : dates) {
        SCOPED_TRACE(std::to_string(date.month) + "/" + std::to_string(date.day));
        month = date.month;
        day = date.day;
        // The date is read in the constructor, so month and day must be set before this line and
        // may change right after it.
        auto* main = new ContextMainClassic;
        EXPECT_EQ(main->bFireworks, date.fireworks ? 1 : 0);
        // The date is read once: the day after, the menu keeps its fireworks.
        month = 1;
        // On the stack the menu gets its activation and its frames. It also hands over the
        // deletion, which follows once bFinished is set below.
        game->contextManager->push(main);
        tick();
        tick();
        // The rockets are children of their own layer, so its count tells launched fireworks apart
        // from the menu's other items.
        EXPECT_EQ(main->pRocketLayer->childCount > 0, date.fireworks) << "the first volley leaves at once";
        main->bFinished = 1;
        tick();
    }
    // The reader is global and outlives the test, so the real one has to return before other tests
    // build menus.
    readLocalDate = savedReader;
}

} // namespace
