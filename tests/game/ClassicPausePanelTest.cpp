// The pause panel over a stand-in game screen on the loaded game: its layout,
// resume closing only the panel, quit closing both only on the second
// selection while the profile asks for confirmation, Options returning to
// the panel, the music following the in-game music setting whenever the
// panel comes on top, and the pointer put back where the game was paused.

#include <gtest/gtest.h>

#include "engine/platform/AudioGroup.h"
#include "engine/render/ContextBlender.h"
#include "engine/platform/ResourceManager.h"
#include "engine/platform/SoundStream.h"
#include "engine/platform/VekAudio.h"
#include "engine/render/font/TextLabel.h"
#include "engine/render/gui/MenuButton.h"
#include "engine/text/TextKeys.h"
#include "engine/text/TextTable.h"
#include "game/ClassicPausePanel.h"
#include "game/ContextClassicGame.h"
#include "game/ContextMainClassic.h"
#include "game/classic/GameController.h"
#include "host/win32/VirtualKeys.h"
#include "tests/platform/InputTestFixture.h"
#include "game/menu/ContextOptions.h"
#include "tests/game/MenuTestSupport.h"

namespace {

class ClassicPausePanelTest : public menutest::MenuFixture {
protected:
    // A stand-in game screen with the panel pushed over it, as the game's
    // frame does.
    void pause() {
        // The screen must be shown first so that it lies directly beneath the panel, because Quit
        // is expected to close both.
        gameScreen = show(gametest::newScreen());
        panel = show(new ClassicPausePanel);
    }
    // The stream the music group is playing now, or null when there is none. Tests compare it by
    // address with menuMusic().
    SoundStream* music() const { return vek->audio->currentGroup(1)->music; }
    SoundStream* menuMusic() const { return dynamic_cast<SoundStream*>(vek->resourceManager->find(U"musicMenu", true)); }

    // Both are set anew by pause(). Once a closed context has left the stack its pointer should
    // not be followed.
    Context* gameScreen = nullptr;
    ClassicPausePanel* panel = nullptr;
};

TEST_F(ClassicPausePanelTest, TitleAndThreeIconButtonsOverTheMenuBackdrop) {
    pause();
    EXPECT_EQ(panel->pBackground, game->menuBackdrop);
    EXPECT_EQ(panel->bCloseOnBack, 1);
    // Relies on the title being the panel's first child; adding something before it would break
    // this lookup.
    auto* title = dynamic_cast<TextLabel*>(panel->firstChild);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text, vek->textTable->text(TextKey::GAMEPAUSED));
    EXPECT_FLOAT_EQ(title->position.y, 192.0f);
    struct Case {
        MenuButton* button;
        float x, y;
        std::int32_t caption;
        std::uint8_t confirmed;
    };
    // Resume and Quit stand 144 apart and are 140 wide, which leaves a gap of 4 between them.
    // Options sits 144 from that row, on the side away from the title. Quit alone asks for
    // confirmation.
    const Case cases[] = {{panel->pResumeButton, -72.0f, 0.0f, TextKey::RESUME, 0},
                          {panel->pQuitButton, 72.0f, 0.0f, TextKey::QUIT, 1},
                          {panel->pOptionsButton, 0.0f, -144.0f, TextKey::OPTIONS, 0}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(c.button->position.x, c.x);
        EXPECT_FLOAT_EQ(c.button->position.y, c.y);
        EXPECT_EQ(c.button->width, 140);
        EXPECT_EQ(c.button->height, 92);
        EXPECT_EQ(c.button->caption->text, vek->textTable->text(c.caption));
        EXPECT_NE(c.button->icon, nullptr);
        EXPECT_EQ(c.button->bNeedsConfirm, c.confirmed);
        // Even Quit asks on the button itself, by waiting for a second selection, and not through
        // a dialog.
        EXPECT_EQ(c.button->bConfirmWithDialog, 0);
    }
}

TEST_F(ClassicPausePanelTest, ResumeClosesOnlyThePanelAndPutsThePointerBack) {
    // A point away from the Resume button, so that clicking the button moves the pointer and the
    // final check can tell whether it was put back.
    moveTo(100.0f, -50.0f);
    tick();
    // Taken by value before pausing, since the input's own position changes with the click.
    const Vec3f pointer = vek->input->mousePosition;
    pause();
    EXPECT_EQ(panel->pausedPointer, pointer);
    clickItem(panel->pResumeButton);
    tick();
    EXPECT_EQ(top(), gameScreen);
    EXPECT_EQ(gameScreen->bFinished, 0);
    EXPECT_EQ(vek->input->mousePosition, pointer);
}

TEST_F(ClassicPausePanelTest, QuitClosesPanelAndGameOnlyOnTheSecondSelectionWhileConfirmationIsAsked) {
    // The setting is on in the first round and off in the second, where a single selection must be
    // enough.
    for (const std::uint8_t confirmTwice : {std::uint8_t(1), std::uint8_t(0)}) {
        SCOPED_TRACE(int(confirmTwice));
        manager().profile.bConfirmChoices = confirmTwice;
        // Remembered before the two screens are pushed. Each round has to leave the stack as it
        // found it, or the next would start from the wrong screen.
        Context* below = top();
        pause();
        clickItem(panel->pQuitButton);
        if (confirmTwice != 0) {
            EXPECT_EQ(panel->bFinished, 0) << "the first selection only asks";
            EXPECT_EQ(gameScreen->bFinished, 0);
            clickItem(panel->pQuitButton);
        }
        // The flags are checked before the tick, because that tick takes both finished contexts
        // off the stack.
        EXPECT_EQ(panel->bFinished, 1);
        EXPECT_EQ(gameScreen->bFinished, 1);
        tick();
        EXPECT_EQ(top(), below) << "the screen beneath the game is on top again";
    }
}

TEST_F(ClassicPausePanelTest, OptionsReturnsToThePanelWhichBringsTheMusicInLineWithTheSetting) {
    pause();
    EXPECT_EQ(music(), menuMusic()) << "in-game music on";
    clickItem(panel->pOptionsButton);
    tick();
    auto* options = dynamic_cast<ContextOptions*>(top());
    ASSERT_NE(options, nullptr);
    // Written directly to the profile while Options is on top, so the change in music has to come
    // from the panel picking up the setting when it returns.
    game->profile.inGameMusic = 0;
    clickAt(-270.0f, 216.0f); // Back
    tick();
    EXPECT_EQ(top(), panel);
    EXPECT_EQ(music(), nullptr) << "faded out";
    // The second visit goes the other way, from silence back to music, and must end with the same
    // stream as at the start.
    game->profile.inGameMusic = 1;
    clickItem(panel->pOptionsButton);
    tick();
    clickAt(-270.0f, 216.0f);
    tick();
    EXPECT_EQ(top(), panel);
    EXPECT_EQ(music(), menuMusic());
}

TEST_F(ClassicPausePanelTest, TheBackKeyResumesTheGame) {
    pause();
    holdKey(1); // Escape, as the poll leaves it in the frame it went down
    // One step lets the panel react to the key, and the tick after it completes the change of
    // screens.
    manager().tick(0.0, 0.0);
    tick();
    EXPECT_EQ(top(), gameScreen);
}

// A game started from the main menu, with keys from scripted devices.
class PausedGameTest : public menutest::ClassicMenuFixture {};

TEST_F(PausedGameTest, PauseFreezesTheGameOptionsComesBackToThePanelAndQuitReturnsToTheMenu) {
    // Kept so that the end of the test can check that this very menu is back on top, not a new
    // one.
    ContextMainClassic* mainMenu = menu();
    ASSERT_NE(open(), nullptr);
    press(host::VK_SPACE);
    ASSERT_EQ(game->gameController->state, GameController::kPlay);

    press(static_cast<std::uint8_t>(host::VK_ESCAPE));
    auto* panel = dynamic_cast<ClassicPausePanel*>(top());
    ASSERT_NE(panel, nullptr) << "Escape in play pauses";
    // The panel is already on top after the key press; this further tick is what the checks on the
    // frame period and the frozen time are made after.
    tick();
    // While the game screen is on top the period is a fixed 0.038; with the panel over it the
    // profile's frame rate applies again.
    EXPECT_DOUBLE_EQ(vek->timer.interval, 1.0 / game->profile.maximumFps) << "the game screen is deactivated";
    const double frozenAt = game->gameController->timeInState;
    ticks(10);
    // Compared exactly, with no tolerance, since not even a fraction of a frame may be added
    // during the ten ticks.
    EXPECT_EQ(game->gameController->timeInState, frozenAt) << "the game stands still";
    capture("screen-pause-panel.png");

    clickItem(panel->pOptionsButton);
    tick();
    ASSERT_NE(dynamic_cast<ContextOptions*>(top()), nullptr);
    clickAt(-270.0f, 216.0f); // Back
    tick();
    ASSERT_EQ(top(), panel) << "Options returns to the panel, not to the game";

    // Set here because the steps below depend on Quit needing two selections; with 0 the first
    // click would already close the game.
    manager().profile.bConfirmChoices = 1;
    clickItem(panel->pQuitButton);
    EXPECT_EQ(top(), panel) << "the first selection only asks";
    clickItem(panel->pQuitButton);
    tick();
    EXPECT_EQ(top(), mainMenu) << "panel and game closed together";
    // The controller goes away together with the game screen, so nothing may hold on to it after
    // quitting.
    EXPECT_EQ(game->gameController, nullptr);
}

} // namespace
