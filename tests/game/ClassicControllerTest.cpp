// The game controller: its states from the title through play and game over
// to the high-score entry and back, who may join and when, who may enter the
// table, the title's control panels, and the game screen's classic pointer.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/platform/MemoryImageFile.h"
#include "engine/render/Context.h"
#include "game/ContextClassicGame.h"
#include "game/classic/Chicken.h"
#include "game/classic/Egg.h"
#include "game/classic/HighScoreEditor.h"
#include "game/classic/Player.h"
#include "game/classic/TitleHelpPanels.h"
#include "tests/game/ClassicPlayFixture.h"

namespace classictest {
namespace {

// Key codes for press(): at the title the first brings in player 0, the second player 1.
constexpr int kFire1 = 57;  // Space
constexpr int kFire2 = 42;  // left Shift

class ClassicControllerTest : public ClassicPlayFixture {
protected:
    // The title, then player i joins and play begins.
    void startPlaying(int i) {
        // An ASSERT in here ends the helper, not the test that called it, so a failed start shows
        // up as follow-on failures in the caller.
        frames();
        ASSERT_EQ(controller().state, GameController::kTitle);
        press(i == 0 ? kFire1 : kFire2);
        // Two frames are needed: the player joins in the first, and the state turns to play in the
        // second.
        frames(2);
        ASSERT_EQ(controller().state, GameController::kPlay);
    }
    // This only empties the stock of fighters. The controller removes the player in the next
    // frame, after which players[i] is null and must not be read.
    void loseAllFighters(int i) { controller().players[i]->lives = 0; }
};

TEST_F(ClassicControllerTest, TitlePlayGameOverEntryAndTitleAgain) {
    frames();
    EXPECT_EQ(controller().state, GameController::kTitle) << "the title begins with the first frame";
    EXPECT_EQ(controller().waveController, nullptr);
    frames(10);
    EXPECT_EQ(controller().state, GameController::kTitle) << "nobody presses fire";

    press(kFire1);
    frames();
    ASSERT_NE(controller().players[0], nullptr) << "joins in the frame of the press";
    ASSERT_NE(controller().waveController, nullptr);
    EXPECT_EQ(controller().joined[0], 1);
    frames();
    EXPECT_EQ(controller().state, GameController::kPlay) << "play one frame later";

    controller().players[0]->score = 70000;
    loseAllFighters(0);
    frames();
    EXPECT_EQ(controller().players[0], nullptr);
    // The score has to outlive the Player object, which is already gone here, because the
    // high-score entry comes only after game over.
    EXPECT_EQ(controller().finalScore[0], 70000);
    const int toEntry = framesUntil([&] { return controller().state == GameController::kHighScoreEntry; });
    EXPECT_EQ(toEntry, 1 + 100 + 1) << "game over begins a frame later and lasts 100 frames";
    ASSERT_EQ(controller().editorLayer.childCount, 1);
    auto* editor = static_cast<HighScoreEditor*>(controller().editorLayer.firstChild);
    EXPECT_EQ(editor->score, 70000);
    EXPECT_EQ(editor->index, 0);

    // Marking the editor for deletion stands for a finished entry, so no name has to be typed.
    editor->pendingDelete = 1;
    frames(2);
    EXPECT_EQ(controller().state, GameController::kTitle);
    EXPECT_EQ(controller().joined[0], 0);
    EXPECT_EQ(controller().finalScore[0], 0);
    EXPECT_EQ(controller().titleCounter, 1) << "counted from the title's first frame";
}

TEST_F(ClassicControllerTest, OnlyAScoreAboveTheFifthRowInAGameWithoutCheatsQualifies) {
    struct Case {
        int score;
        bool cheated;
        bool qualifies;
    };
    // The first two cases fix the limit: 60000 only equals the fifth row and stays out, 60001
    // enters. The third would enter by its score but is barred by the cheat.
    for (const Case& c : {Case{60000, false, false}, Case{60001, false, true}, Case{99999, true, false}}) {
        SCOPED_TRACE(std::to_string(c.score) + (c.cheated ? " cheated" : ""));
        // Each round starts from a title that is put in place by hand, so nothing depends on how
        // the round before it ended.
        holdState(controller(), GameController::kTitle);
        controller().titleCounter = 0;
        startPlaying(0);
        // The flag and the score are set after the join: joining from the title clears the flag,
        // and the player does not exist before it.
        controller().cheated = c.cheated ? 1 : 0;
        controller().players[0]->score = c.score;
        loseAllFighters(0);
        // The entry state is awaited in all three cases. Without a qualifying score it is entered
        // with an empty editor layer.
        framesUntil([&] { return controller().state == GameController::kHighScoreEntry; });
        EXPECT_EQ(controller().editorLayer.childCount, c.qualifies ? 1 : 0);
        controller().editorLayer.destroyChildren();
        frames(2);
        EXPECT_EQ(controller().state, GameController::kTitle) << "the title returns once no editor is left";
    }
}

TEST_F(ClassicControllerTest, BothPlayersMayJoinInOneTitleFrame) {
    frames();
    press(kFire1);
    press(kFire2);
    frames();
    EXPECT_EQ(controller().playerCount(), 2);
    WaveController* wave = controller().waveController;
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(wave->parent, &controller());
    // Players sit after the leg layer, the later joiner first.
    EXPECT_EQ(controller().legLayer.next, controller().players[1]);
    EXPECT_EQ(controller().players[1]->next, controller().players[0]);
    // The whole chain is leg layer, player 1, player 0, feather layer: player 1 joined second and
    // went in directly after the leg layer, ahead of player 0.
    EXPECT_EQ(controller().players[0]->next, &controller().featherLayer);
}

TEST_F(ClassicControllerTest, JoiningDuringPlayAndTheRulesAgainstComingBack) {
    startPlaying(0);
    // Kept for comparison: a second join must leave the running wave controller in place, whereas
    // a join from the title makes a new one.
    WaveController* wave = controller().waveController;
    press(kFire2);
    frames();
    ASSERT_NE(controller().players[1], nullptr) << "a second player joins the running game";
    EXPECT_EQ(controller().waveController, wave) << "no new wave controller";

    loseAllFighters(1);
    frames();
    EXPECT_EQ(controller().players[1], nullptr);
    EXPECT_EQ(wave->stateGoto, WaveController::kWaveStart) << "one player left: no game over";
    press(kFire2);
    frames();
    EXPECT_EQ(controller().players[1], nullptr) << "a player whose fighters are lost cannot come back";

    loseAllFighters(0);
    frames(2);
    ASSERT_EQ(wave->state, WaveController::kGameOver);
    // The joined mark also keeps a lost player out. Clearing it leaves the game-over state as the
    // reason why the next press has no effect.
    controller().joined[0] = 0;
    press(kFire1);
    frames();
    EXPECT_EQ(controller().players[0], nullptr) << "nobody joins during game over";
}

TEST_F(ClassicControllerTest, EnemiesOfTheLastGameFlyOnUntilTheNextJoin) {
    startPlaying(0);
    WaveController* old = controller().waveController;
    // Watched through a reference, which its end clears: a new controller
    // may be made at the old one's address.
    ObjectRef oldWave;
    oldWave.assign(old);
    // The last argument is a delay in frames. With 100000 the chicken waits through the whole
    // test, so it can neither fly off nor lay eggs that would blur the counts.
    old->appendChild(new Chicken(100, 100, 0, 1, 100000));
    controller().eggLayer.appendChild(new Egg(100, 100, 1));
    loseAllFighters(0);
    // Waiting for timeInState above 0 goes past the change of state itself, so the title has
    // settled before the old enemies are looked for.
    framesUntil([&] { return controller().state == GameController::kTitle && controller().timeInState > 0; });
    EXPECT_EQ(controller().waveController, old);
    EXPECT_GE(old->childCount, 1) << "the old enemies stay behind the title";

    press(kFire1);
    frames();
    EXPECT_EQ(oldWave.get(), nullptr) << "the old wave controller is gone";
    ASSERT_NE(controller().waveController, nullptr);
    EXPECT_EQ(controller().waveController->childCount, 0);
    EXPECT_EQ(controller().eggLayer.childCount, 0) << "a new game starts without the old eggs";
}

TEST_F(ClassicControllerTest, ACheatBarsTheEntryOfItsOwnGameOnly) {
    startPlaying(0);
    controller().cheated = 1;
    loseAllFighters(0);
    framesUntil([&] { return controller().state == GameController::kTitle && controller().timeInState > 0; });
    // The flag lasts through game over and the title, and it is the join opening the next game
    // that resets it.
    press(kFire1);
    frames();
    EXPECT_EQ(controller().cheated, 0);
}

TEST_F(ClassicControllerTest, TitlePanelsNameTheBoundControls) {
    // The expected texts below take their key names from this same table, so the test checks the
    // panels' layout and not the spelling of the names.
    table->buildInputNames(input->inputNames);
    profile.keyFire[0] = 57;
    // A key name is wrapped in markup: the character U+001E before {g} and again before {/g}, with
    // a space on the inner side of both.
    const VString open = VString(1, U'\x1e') + U"{g} ";
    const VString close = U" " + VString(1, U'\x1e') + U"{/g}";
    const auto key = [&](int code) { return open + input->inputNames[code] + close; };
    const VString left = TitleHelpPanels::panelText(0);
    const VString expectedFirstLine = U"Move left : " + key(203) + U"\n";
    EXPECT_EQ(left.substr(0, expectedFirstLine.size()), expectedFirstLine);
    EXPECT_NE(left.find(U"Fire : " + open + U"Left-click" + close + U" or " + key(57) + U" or " + key(272)),
              VString::npos);
    const VString right = TitleHelpPanels::panelText(1);
    // The 12 is the length of " : Move left". The second panel mirrors the first, with the key
    // before its label.
    EXPECT_EQ(right.substr(0, key(30).size() + 12), key(30) + U" : Move left");
    // Three line feeds separate four lines.
    EXPECT_EQ(std::count(right.begin(), right.end(), U'\n'), 3) << "no line feed after the last line";
    EXPECT_EQ(TitleHelpPanels::panelText(2), U"In-game menu: " + key(1) + U" or " + key(25) + U" or " + key(279));
}

// The title's panels alone, through the standard 640 x 480 camera.
class HelpPanelsScreen : public Context {
public:
    void drawContents() override { TitleHelpPanels::draw(); }
};

TEST_F(ClassicControllerTest, TitlePanelsBoxTheKeysInBlue) {
    table->buildInputNames(input->inputNames);
    HelpPanelsScreen screen;
    ASSERT_TRUE(graphics->beginFrame());
    screen.draw();
    const std::unique_ptr<MemoryImageFile> frame(graphics->captureBackBuffer());
    ASSERT_NE(frame, nullptr);
    // Bytes R, G, B, A; the boxes are the only coloured pixels of the panels
    // (white labels, black key names, black background).
    int blue = 0;
    int orange = 0;
    // Only the rows from 360 on are counted, 120 of the 480, which hold the panels.
    for (int y = 360; y < frame->height; ++y) {
        for (int x = 0; x < frame->width; ++x) {
            const std::uint32_t p = frame->row(y)[x];
            const int r = int(p & 0xFF);
            const int b = int(p >> 16 & 0xFF);
            // White fails the test on r and black the one on b, so labels and key names do not
            // count. A box pixel (0, 128, 255) passes both.
            blue += b > 150 && r < 60 ? 1 : 0;
            // With red and blue swapped the boxes would read (255, 128, 0) and be counted here, so
            // a zero proves the channel order.
            orange += r > 150 && b < 60 ? 1 : 0;
        }
    }
    EXPECT_GT(blue, 500) << "the key boxes are (0, 128, 255)";
    EXPECT_EQ(orange, 0);
}

TEST_F(ClassicControllerTest, AShakeSwingsThePlayFieldAndDiesOutAtRest) {
    Background& sky = controller().background;
    // Both speeds are zeroed so that no scrolling is added and scrollY shows the shake alone.
    sky.speed = sky.targetSpeed = 0;
    sky.shake = 10;
    std::vector<int> offsets;
    for (int frame = 0; frame < 12; ++frame) {
        sky.process();
        offsets.push_back(static_cast<int>(state.scrollY));
    }
    // The swing loses one pixel a frame and changes sides: 10 gives 9, then -8, then 7. It reaches
    // 0 in the tenth frame, and the last two frames show that it stays there.
    EXPECT_EQ(offsets, (std::vector<int>{9, -8, 7, -6, 5, -4, 3, -2, 1, 0, 0, 0}));
    EXPECT_EQ(sky.shake, 0);
}

TEST(ClassicGameScreenPointer, ViewPointsBecomeClassicCoordinates) {
    struct Case {
        float x, y;
        int mouseX, mouseY;
    };
    // The y axis is turned over, 480 - y, and fractions are dropped: 240.5 gives 239.5 and so 239.
    // Half a pixel outside the view, -0.5 comes out as 0 and not as -1.
    for (const Case& c : {Case{0.0f, 480.0f, 0, 0}, Case{0.0f, 0.0f, 0, 480}, Case{639.9f, 240.5f, 639, 239},
                          Case{-0.5f, 480.5f, 0, 0}}) {
        // Starting from -1, which no case expects, exposes a result that was never written.
        int x = -1;
        int y = -1;
        ContextClassicGame::classicMouse(c.x, c.y, x, y);
        EXPECT_EQ(x, c.mouseX) << c.x;
        EXPECT_EQ(y, c.mouseY) << c.y;
    }
}

}  // namespace
}  // namespace classictest
