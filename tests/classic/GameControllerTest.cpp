#include <gtest/gtest.h>

#include <vector>

#include "classic/engine/Surface.h"
#include "classic/game/Background.h"
#include "classic/game/Bullet.h"
#include "classic/game/Explosion.h"
#include "classic/game/HighScoreEditor.h"
#include "classic/game/Player.h"
#include "classic/game/Smoke.h"
#include "classic/game/WaveController.h"
#include "host/ddraw/DirectDrawSurface.h"
#include "tests/classic/GameFixture.h"

namespace {

using namespace classic;

constexpr int keyLeftShift = 42;
constexpr int keyRightShift = 54;
constexpr int keyF2 = 60;
constexpr int keyF3 = 61;
constexpr int keyF6 = 64;

// Whether anything but black was drawn in a rectangle of the back buffer.
bool anyLit(int left, int top, int right, int bottom) {
    host::DirectDrawSurface& back = *classic::Form1->display->back->dds;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (back.pixel(x, y) != 0)
                return true;
    return false;
}

class Controller : public GameFixture {};

TEST_F(Controller, TitleShowsTheTableAndThePromptInTurnsOf100Frames) {
    // Without the sky the display clears to black, so the texts stand out.
    Surface* sky = form().skySurface;
    form().skySurface = nullptr;
    startGame();
    for (int counter = 1; counter <= 200; ++counter) {
        const int frameNumber = display().frameCount;
        frame();
        ASSERT_EQ(game().titleCounter, counter);
        const bool tableTurn = counter < 100 || counter >= 200;
        const bool promptShown = !tableTurn && (frameNumber / 8) % 2 == 0;
        EXPECT_EQ(anyLit(330, 200, 420, 216), tableTurn) << "score of row 1, title frame " << counter;
        EXPECT_EQ(anyLit(250, 250, 300, 266), promptShown || tableTurn) << "title frame " << counter;
    }
    form().skySurface = sky;
}

TEST_F(Controller, PlayersJoinByFireAndCannotRejoinAfterTheirLastFighter) {
    startGame();
    frame();
    ASSERT_EQ(game().state, GameController::title);
    frame({keyLeftShift, keyRightShift}); // both in one title frame
    ASSERT_NE(game().waveController, nullptr);
    EXPECT_NE(game().players[0], nullptr);
    EXPECT_NE(game().players[1], nullptr);
    // Player 2 joined second, right after the leg layer, and so comes first.
    EXPECT_EQ(game().legLayer->next, game().players[1]);
    EXPECT_EQ(game().players[1]->next, game().players[0]);
    EXPECT_EQ(game().eggLayer->next, game().waveController);
    frame();
    EXPECT_EQ(game().state, GameController::play);

    // Player 1's last fighter is lost: removed after the frame, score kept, no way back in.
    WaveController* wave = game().waveController;
    game().players[0]->score = 1234;
    game().players[0]->lives = 0;
    frame();
    EXPECT_EQ(game().players[0], nullptr);
    EXPECT_EQ(game().finalScore[0], 1234);
    frame({keyLeftShift});
    EXPECT_EQ(game().players[0], nullptr);
    EXPECT_EQ(game().waveController, wave);
    EXPECT_NE(wave->state, WaveController::gameOver); // player 2 plays on
}

TEST_F(Controller, SecondPlayerJoinsTheRunningWave) {
    startGame();
    frame();
    frame({keyLeftShift});
    frames(5);
    WaveController* wave = game().waveController;
    frame({keyRightShift});
    EXPECT_NE(game().players[1], nullptr);
    EXPECT_EQ(game().waveController, wave);
}

TEST_F(Controller, WaveTimelineFromJoinToSpawnAndSkip) {
    startGame();
    frame();
    frame({keyLeftShift});
    WaveController& wave = *game().waveController;
    std::vector<int> changes; // frames after the join at which the wave's state changed
    int last = wave.state;
    for (int i = 1; i <= 80; ++i) {
        frame();
        if (wave.state != last)
            changes.push_back(i);
        last = wave.state;
    }
    EXPECT_EQ(changes, (std::vector<int>{40, 70, 71})); // start, announcement, spawn
    EXPECT_EQ(wave.state, WaveController::inProgress);
    EXPECT_EQ(countOf(&wave), 40);
    EXPECT_EQ(wave.waveCount, 1);

    // F6 does nothing without the cheat; with it the wave is cleared and the next starts 10
    // frames later.
    frame({keyF6});
    EXPECT_EQ(countOf(&wave), 40);
    frame({keyF2, keyF3});
    ASSERT_EQ(game().cheatMode, 1);
    EXPECT_EQ(form().messenger->subMessage.text, "cheat on");
    frame({keyF6});
    EXPECT_EQ(countOf(&wave), 0);
    frames(9);
    EXPECT_EQ(wave.state, WaveController::inProgress);
    frame();
    EXPECT_EQ(wave.state, WaveController::waveStart);
    EXPECT_EQ(wave.waveCount, 2);
}

TEST_F(Controller, SkippingTheBossWaveGoesStraightToTheNextWaveWithoutTheWarp) {
    startGame();
    frame();
    frame({keyLeftShift});
    frame({keyF2, keyF3});
    WaveController& wave = *game().waveController;
    wave.waveCount = 9; // the wave about to start is the system's boss
    while (wave.state != WaveController::inProgress)
        frame();
    ASSERT_EQ(wave.stage, 9);
    frame({keyF6});
    std::vector<int> states;
    for (int i = 0; i < 60 && wave.waveCount == 10; ++i) {
        frame();
        if (states.empty() || states.back() != wave.state)
            states.push_back(wave.state);
    }
    EXPECT_EQ(states, (std::vector<int>{WaveController::inProgress, WaveController::waveStart}));
    EXPECT_EQ(wave.waveCount, 11);
    EXPECT_NE(game().background->targetSpeed, -64) << "no warp";
}

TEST_F(Controller, SpawnCountsPerStage) {
    startGame().joinPlayer(0);
    WaveController& wave = *game().waveController;
    struct Case {
        int waveCount, enemies;
    } cases[] = {
        {0, 40},  {1, 40}, {2, 20}, {3, 26}, {4, 26},  {5, 30}, {6, 5},
        {7, 48},  {8, 24}, {9, 1},  {13, 27}, {16, 6}, {17, 64}, {19, 1},
    };
    for (const Case& c : cases) {
        wave.children.deleteAll();
        wave.waveCount = c.waveCount;
        for (const int state : {WaveController::waveStart, WaveController::announcement, WaveController::inProgress}) {
            wave.state = state;
            wave.stateChanged();
        }
        EXPECT_EQ(countOf(&wave), c.enemies) << "wave " << c.waveCount + 1;
        EXPECT_EQ(wave.system, c.waveCount / 10);
    }
}

TEST_F(Controller, VolleyPerWeaponLevelWithRecoil) {
    startGame();
    frame();
    frame({keyLeftShift});
    Player& player = *game().players[0];
    game().waveController->stateLeft = 0; // no waves: nothing gets in the way
    frames(60); // glide up to the fighter line
    ASSERT_EQ(player.y, 400);
    const int expected[] = {1, 2, 3, 3, 4, 5, 6, 7, 7};
    for (int level = 0; level <= 8; ++level) {
        game().shotLayer->children.deleteAll();
        player.weaponLevel = level;
        frame({keyLeftShift});
        EXPECT_EQ(countOf(game().shotLayer), expected[level]) << "level " << level;
        EXPECT_EQ(player.y, 405) << "recoil of 10, eased half-way back";
        frame({keyLeftShift}); // held: no second volley
        EXPECT_EQ(countOf(game().shotLayer), expected[level]) << "level " << level;
        frames(4);
    }
    game().shotLayer->children.deleteAll();
    player.weaponLevel = 7;
    frame({keyLeftShift});
    std::vector<int> directions;
    for (VekBase* b = game().shotLayer->children.head; b != nullptr; b = b->next)
        directions.push_back(static_cast<Bullet*>(b)->direction);
    EXPECT_EQ(directions, (std::vector<int>{0, 248, 8, 240, 16, 252, 4}));
}

TEST_F(Controller, LosingAFighter) {
    startGame();
    frame();
    frame({keyLeftShift});
    Player& player = *game().players[0];
    game().waveController->stateLeft = 0; // no waves
    player.weaponLevel = 7;
    game().explosionLayer->children.deleteAll();
    player.die();
    EXPECT_EQ(player.lives, 2);
    EXPECT_EQ(player.y, 500);
    EXPECT_EQ(player.weaponLevel, 3);
    EXPECT_EQ(player.freeze, 50);
    EXPECT_EQ(player.shield, 50);
    EXPECT_EQ(game().background->shake, 10);
    EXPECT_EQ(countOfType<Smoke>(game().explosionLayer), 1);
    EXPECT_EQ(countOfType<Explosion>(game().explosionLayer), 1);
    const std::string remark = form().messenger->message.text;
    EXPECT_TRUE(remark == "oops!" || remark == "doh!" || remark == "ouch!") << remark;
    EXPECT_EQ(form().messenger->message.duration, 50);
    // Frozen and unseen for 50 frames; the shake rocks the field and leaves it at rest.
    for (int i = 0; i < 50; ++i) {
        frame();
        if (i == 0) {
            EXPECT_EQ(display().scrollY(), 9);
        }
    }
    EXPECT_EQ(player.freeze, 0);
    EXPECT_EQ(player.y, 500);
    EXPECT_EQ(display().scrollY(), 0);
    EXPECT_EQ(game().background->shake, 0);
}

TEST_F(Controller, InsertionGoesBelowEqualScores) {
    startGame();
    GameController& g = game();
    g.insertHighScore("a", 80000);
    g.insertHighScore("b", 60001); // below the fifth row (70000) now: nothing
    g.insertHighScore("c", 59999);
    g.insertHighScore("d", 200000);
    const std::string names[] = {"d", "empty", "empty", "empty", "a"};
    const int scores[] = {200000, 100000, 90000, 80000, 80000};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(g.highScoreNames[i], names[i]) << i;
        EXPECT_EQ(g.highScoreValues[i], scores[i]) << i;
    }
    g.insertHighScore("e", 80000); // equal to the fifth: replaces it
    EXPECT_EQ(g.highScoreNames[4], "e");
}

TEST_F(Controller, NameEntryOpensForScoresAboveTheFifthAndTheSecondComparesAfterTheFirst) {
    startGame();
    GameController& g = game();
    g.joined[0] = g.joined[1] = 1;
    g.finalScore[0] = 60000; // equal to the fifth: no entry
    g.finalScore[1] = 60001;
    g.state = GameController::highScoreEntry;
    g.stateChanged();
    ASSERT_EQ(countOf(g.editorLayer), 1);
    EXPECT_EQ(static_cast<HighScoreEditor*>(g.editorLayer->children.head)->index, 1);
    // Two entries: the first pushes the fifth row up to the second's score, which still goes in
    // and replaces that row.
    g.editorLayer->children.deleteAll();
    g.finalScore[0] = 75000;
    g.finalScore[1] = 70000;
    g.stateChanged();
    ASSERT_EQ(countOf(g.editorLayer), 2);
    g.insertHighScore("first", 75000);
    EXPECT_EQ(g.highScoreValues[4], 70000);
    g.insertHighScore("second", 70000);
    EXPECT_EQ(g.highScoreNames[3], "first");
    EXPECT_EQ(g.highScoreNames[4], "second");
}

TEST_F(Controller, EscapeAsksAndTheAnswerDecides) {
    constexpr int keyEscape = 1, keyQ = 16;
    struct Case {
        bool inPlay;
        int answer;
        int stateAfter;
        int quit;
    } cases[] = {
        {false, keyEscape, GameController::title, 0}, // back to the title
        {false, keyQ, GameController::title, 1},      // the program leaves its loop
        {true, keyEscape, GameController::play, 0},   // back to the game
        {true, keyQ, GameController::title, 0},       // the game is abandoned
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "in play " << c.inPlay << ", answer " << c.answer);
        display().children.deleteAll();
        form().quit = 0;
        startGame();
        frame();
        if (c.inPlay) {
            frame({keyLeftShift});
            frames(80); // the first wave is out
        }
        WaveController* wave = game().waveController;
        // Escape in a frame; the question waits for every key to be let go, then takes the answer.
        keys().queued = {{keyEscape}, {}, {c.answer}};
        frame();
        frame();
        EXPECT_EQ(game().state, c.stateAfter);
        EXPECT_EQ(form().quit, c.quit);
        if (c.inPlay && c.stateAfter == GameController::title) {
            EXPECT_EQ(game().players[0], nullptr);
            EXPECT_EQ(game().waveController, wave); // its chickens fly on behind the title
            EXPECT_EQ(countOf(wave), 40);
        }
    }
    form().quit = 0;
}

TEST_F(Controller, WeaponAndLifeKeysWorkOnlyInCheatMode) {
    constexpr int keyF7 = 65, keyF8 = 66;
    startGame();
    frame();
    frame({keyLeftShift});
    game().waveController->stateLeft = 0; // no waves
    Player& player = *game().players[0];
    frames(2);
    for (const int cheat : {0, 1}) {
        SCOPED_TRACE(cheat);
        if (cheat) {
            frame({keyF2, keyF3});
            frame();
        }
        frame({keyF7});
        frame({keyF8});
        frame();
        EXPECT_EQ(player.weaponLevel, cheat);
        EXPECT_EQ(player.missiles, cheat);
        EXPECT_EQ(player.lives, 3 + cheat);
    }
}

TEST_F(Controller, DetailAndCheatSwitches) {
    startGame();
    frame();
    frame({59}); // F1
    EXPECT_EQ(game().highDetail, 0);
    EXPECT_EQ(form().messenger->message.text, "low detail");
    frame();
    frame({59});
    EXPECT_EQ(form().messenger->message.text, "high detail");
    frame({keyF2});
    frame({keyF2, keyF3}); // F2 still held: only F3 went down
    EXPECT_EQ(game().cheatMode, 0);
    frame();
    frame({keyF2, keyF3});
    EXPECT_EQ(game().cheatMode, 1);
    EXPECT_EQ(display().debugLevel(), 1);
    frame();
    frame({keyF2, keyF3});
    EXPECT_EQ(game().cheatMode, 0);
    EXPECT_EQ(form().messenger->subMessage.text, "cheat off");
}

} // namespace
