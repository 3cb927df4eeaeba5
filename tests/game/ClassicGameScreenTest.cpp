// The classic game screen on the loaded game: opened from the main menu, the
// engine's frame period while it is on top and after it, and which menu keys
// leave it (only from the title, the first unclaimed one that went down), and
// that the prompts of an empty player slot fit the screen in the game's font.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Vek.h"
#include "engine/platform/CodeEvent.h"
#include "engine/platform/VekInput.h"
#include "engine/render/font/FontQuad2.h"
#include "engine/render/gui/ContextManager.h"
#include "game/ContextClassicGame.h"
#include "game/ContextMainClassic.h"
#include "game/classic/GameController.h"
#include "game/classic/ResourceHandle.h"
#include "host/win32/VirtualKeys.h"
#include "tests/game/MenuTestSupport.h"
#include "tests/platform/InputTestFixture.h"

namespace {

class ClassicGameScreenTest : public menutest::ClassicMenuFixture {
protected:
    // A press record of this frame, owned by someone else when `owner` is set.
    void record(std::int32_t code, const void* owner) {
        auto* event = new CodeEvent();
        event->code = code;
        event->pressed = 1;
        event->owner = owner;
        vek->input->codeEvents.appendChild(event);
    }
};

TEST_F(ClassicGameScreenTest, ClassicPeriodWhileOnTopAndTheProfilesPeriodAfter) {
    for (const std::int32_t fps : {100, 50}) {
        SCOPED_TRACE(fps);
        game->profile.maximumFps = fps;
        ASSERT_NE(open(), nullptr);
        EXPECT_DOUBLE_EQ(vek->timer.interval, 0.038);
        EXPECT_EQ(screen()->bShowPointer, 0);
        ASSERT_EQ(game->gameController->state, GameController::kTitle);
        press(static_cast<std::uint8_t>(host::VK_ESCAPE));
        EXPECT_NE(menu(), nullptr) << "Escape on the title returns to the menu";
        EXPECT_DOUBLE_EQ(vek->timer.interval, 1.0 / fps);
        EXPECT_EQ(vek->input->mouseCaptured, 0);
        EXPECT_EQ(game->gameController, nullptr);
    }
}

TEST_F(ClassicGameScreenTest, TheMenuKeyLeavesTheTitleButNotPlay) {
    ASSERT_NE(open(), nullptr);
    press(host::VK_SPACE);
    ASSERT_EQ(game->gameController->state, GameController::kPlay);
    press(0x50);  // P, the in-game menu key
    press(static_cast<std::uint8_t>(host::VK_ESCAPE));
    EXPECT_NE(screen(), nullptr) << "during play the key does not close the game";

    game->gameController->gotoState(GameController::kTitle, 1);
    tick();
    press(0x50);
    EXPECT_NE(menu(), nullptr);
}

TEST_F(ClassicGameScreenTest, AnEscapeOwnedElsewhereIsPassedOverForTheNextKey) {
    ContextClassicGame* gameScreen = open();
    ASSERT_NE(gameScreen, nullptr);
    const int someoneElse = 0;
    record(1, &someoneElse);
    gameScreen->frame();
    EXPECT_EQ(gameScreen->bFinished, 0) << "Escape belongs to another listener";
    vek->input->codeEvents.deleteChildren();
    record(1, &someoneElse);
    record(25, nullptr);
    gameScreen->frame();
    EXPECT_EQ(gameScreen->bFinished, 1) << "the menu key in the same frame still counts";
}

TEST_F(ClassicGameScreenTest, ThePromptsOfAnEmptySlotStayOnTheScreenInTheGamesFont) {
    // An empty slot's lines are centred 30 units in from the screen's edge (x 30 of 640, or
    // 610), so each must be at most 60 units wide to show whole.
    auto* small = static_cast<FontQuad2*>(game->fontSmallHandle->resource);
    ASSERT_NE(small, nullptr);
    for (const std::string line : {"press fire", "to join in", "game over!"}) {
        EXPECT_LE(small->measure(VString(line.begin(), line.end())).width, 60) << line;
    }
}

}  // namespace
