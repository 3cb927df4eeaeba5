// The wave sequence: the stage and system of each wave and what it spawns,
// the timeline of a wave with its messages, the end of a cleared wave, the
// warp after the boss, game over, and the skip-wave cheat.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "game/classic/Asteroid.h"
#include "game/classic/Boss.h"
#include "game/classic/Chicken.h"
#include "game/classic/Planet.h"
#include "game/classic/Player.h"
#include "tests/game/ClassicPlayFixture.h"

namespace classictest {
namespace {

// Runs the wave controller frame by frame and checks what it spawns, what it announces and when it
// moves on. A wave passes from its start through the announcement to its progress; once its
// enemies are gone it leads to the next start, by way of the warp after a boss. The tests jump
// into this cycle by setting waveCount and asking for a state, and clear a wave by destroying the
// controller's children. The game controller is not processed by the frame helpers here, so
// changes requested of it stay pending and can be read.
class ClassicWaveTest : public ClassicPlayFixture {
protected:
    void SetUp() override {
        ClassicPlayFixture::SetUp();
        // Each test gets a fresh wave controller with its own count and timers. The base set-up
        // comes first because controller() is needed here.
        controller().insertWaveController(new WaveController());
    }

    // The wave controller alone, one frame at a time, with the messenger.
    void waveFrames(int n = 1) {
        for (int i = 0; i < n; ++i) {
            wave().process();
            // The messenger runs after the wave controller, so a message set in this frame has
            // already lost one frame of its delay when a test reads it.
            messenger->process();
            // Key codes last for one frame; left in the list, a pressed cheat would be seen again
            // in the next one.
            input->codeEvents.deleteChildren();
        }
    }
    // Frames until the wave controller has reached state s; their count.
    int waveFramesUntilState(int s) {
        int n = 0;
        // A state already reached gives 0. The limit stops a wait for a state that does not come,
        // and the resulting 1000 then fails the caller's comparison.
        while (wave().state != s && n < 1000) {
            waveFrames();
            ++n;
        }
        return n;
    }
    // Starts wave number `number` (from 1) at the next frame and runs it up
    // to its spawn.
    void spawnWave(int number) {
        wave().destroyChildren();
        // Entering the start state raises the count by one, so asking for wave 10 stores 9.
        wave().waveCount = number - 1;
        // Leaves the state of the previous wave. If it were still in progress, the wait at the end
        // would return at once, before anything is spawned.
        holdState(wave(), 0);
        wave().gotoState(WaveController::kWaveStart, 1);
        waveFramesUntilState(WaveController::kWaveInProgress);
    }
    // The wave's enemies by kind: "chicken mode m", "asteroid small/big
    // rock/fire", "planet", "boss path p".
    std::map<std::string, int> census() {
        std::map<std::string, int> kinds;
        // Children of other kinds are passed over. Any material other than kRock is listed as
        // fire.
        for (ChildIterator it(&wave(), 0); it.next();) {
            if (auto* chicken = dynamic_cast<Chicken*>(it.current)) {
                ++kinds["chicken mode " + std::to_string(chicken->mode)];
            } else if (auto* rock = dynamic_cast<Asteroid*>(it.current)) {
                ++kinds[std::string("asteroid ") + (rock->small != 0 ? "small " : "big ") +
                        (rock->material == Asteroid::kRock ? "rock" : "fire")];
            } else if (dynamic_cast<Planet*>(it.current) != nullptr) {
                ++kinds["planet"];
            } else if (auto* boss = dynamic_cast<Boss*>(it.current)) {
                ++kinds["boss path " + std::to_string(boss->path)];
            }
        }
        return kinds;
    }
};

TEST_F(ClassicWaveTest, EachWaveNumberBringsItsStageSystemAndEnemies) {
    using Census = std::map<std::string, int>;
    struct Case {
        int wave, stage, system;
        Census enemies;
    };
    // Stage and system are the remainder and the quotient of (wave - 1) by 10: wave 18 gives 17,
    // so stage 7 in system 1. The boss path repeats after five systems, so wave 60 in system 5 has
    // path 0 again. Later systems also change the enemies of a stage, such as fire for rock or 32
    // chickens for 24.
    const Case cases[] = {
        {1, 0, 0, {{"chicken mode 1", 40}}},
        {2, 1, 0, {{"chicken mode 1", 40}}},
        {3, 2, 0, {{"asteroid small rock", 15}, {"asteroid big rock", 5}}},
        {4, 3, 0, {{"chicken mode 4", 25}, {"planet", 1}}},
        {5, 4, 0, {{"chicken mode 4", 25}, {"planet", 1}}},
        {6, 5, 0, {{"asteroid small rock", 30}}},
        {7, 6, 0, {{"chicken mode 3", 5}}},
        {8, 7, 0, {{"chicken mode 5", 24}, {"chicken mode 6", 24}}},
        {9, 8, 0, {{"asteroid small rock", 16}, {"asteroid big rock", 8}}},
        {10, 9, 0, {{"boss path 0", 1}}},
        {13, 2, 1, {{"asteroid small fire", 15}, {"asteroid big fire", 5}}},
        {14, 3, 1, {{"chicken mode 2", 26}, {"planet", 1}}},
        {17, 6, 1, {{"chicken mode 3", 6}}},
        {18, 7, 1, {{"chicken mode 5", 32}, {"chicken mode 6", 32}}},
        {20, 9, 1, {{"boss path 1", 1}}},
        {50, 9, 4, {{"boss path 4", 1}}},
        {60, 9, 5, {{"boss path 0", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("wave " + std::to_string(c.wave));
        spawnWave(c.wave);
        EXPECT_EQ(wave().waveCount, c.wave);
        EXPECT_EQ(wave().stage, c.stage);
        EXPECT_EQ(wave().system, c.system);
        EXPECT_EQ(census(), c.enemies);
    }
}

TEST_F(ClassicWaveTest, SpawnDrawsFollowTheTableUnderAFixedSeed) {
    // Wave 6 (stage 5): the first fifteen rocks draw y first, the others x
    // first; each asteroid then draws its own speed (8 to 17 pixels a frame,
    // straight down), and moves once in the frame of its spawn.
    wave().waveCount = 5;
    holdState(wave(), 0);
    wave().gotoState(WaveController::kWaveStart, 1);
    waveFramesUntilState(WaveController::kAnnouncement);
    // A copy of the generator, taken after the start has made its draws and before the spawn makes
    // its own. It yields the same numbers without using any up, which holds as long as nothing
    // else draws during the wait.
    Pcg32 twin = globalRandom;
    waveFramesUntilState(WaveController::kWaveInProgress);
    ASSERT_EQ(wave().childCount, 30);
    auto* first = static_cast<Asteroid*>(wave().childAt(0));
    // y must be drawn before x, as the spawn does, or both expected values would come from the
    // wrong draws.
    const int y = -twin.nextBounded(300);
    const int x = twin.nextBounded(640);
    EXPECT_EQ(first->direction, 128);
    EXPECT_NEAR(first->posX, x, 1.0);
    // The rock has moved down once by 8 to 17: a start at -120 ends between -112 and -103.
    EXPECT_GE(first->posY, y + 8.0);
    EXPECT_LE(first->posY, y + 17.0);
    for (int i = 15; i < 30; ++i) {
        // These start at -1000 or higher up, and the one move adds at most 17, so none may be
        // below -983.
        EXPECT_LE(static_cast<Asteroid*>(wave().childAt(i))->posY, -1000.0 + 17.0) << "the second group starts higher";
    }
}

TEST_F(ClassicWaveTest, TimelineOfAWaveWithItsMessages) {
    // A fresh controller: 40 frames to the first start, 30 to the
    // announcement, one more to the spawn of an unannounced stage.
    EXPECT_EQ(waveFramesUntilState(WaveController::kWaveStart), 40);
    EXPECT_TRUE(messenger->message == U"get ready!" || messenger->message == U"wake up!");
    EXPECT_EQ(messenger->subMessage, U"wave 1");
    EXPECT_EQ(messenger->subDelay, 15 - 1) << "the messenger ran once since";
    EXPECT_EQ(controller().background.targetSpeed, -1);
    EXPECT_EQ(waveFramesUntilState(WaveController::kAnnouncement), 30);
    EXPECT_EQ(waveFramesUntilState(WaveController::kWaveInProgress), 1);
    EXPECT_EQ(wave().childCount, 40);

    // An announced stage waits 25 frames after its warning.
    wave().destroyChildren();
    // The start makes this wave 3, which is stage 2 and the first stage with a warning.
    wave().waveCount = 2;
    holdState(wave(), 0);
    wave().gotoState(WaveController::kWaveStart, 1);
    waveFramesUntilState(WaveController::kAnnouncement);
    EXPECT_EQ(messenger->message, U"warning!");
    EXPECT_EQ(messenger->subMessage, U"asteroids incoming!") << "replaces \"wave 3\"";
    EXPECT_EQ(messenger->subBlink, 1);
    EXPECT_EQ(waveFramesUntilState(WaveController::kWaveInProgress), 25);

    // Wave 10 stands last because the check after the loop reads the main message it leaves
    // behind.
    const std::pair<int, const char32_t*> subs[] = {{6, U"high-speed asteroids incoming!"},
                                                    {7, U"be quick or be dead"},
                                                    {10, U"show'em who's boss!"}};
    for (const auto& [number, sub] : subs) {
        wave().destroyChildren();
        wave().waveCount = number - 1;
        holdState(wave(), 0);
        wave().gotoState(WaveController::kWaveStart, 1);
        waveFramesUntilState(WaveController::kAnnouncement);
        EXPECT_EQ(messenger->subMessage, sub) << "wave " << number;
    }
    EXPECT_EQ(messenger->message, U"get ready!") << "only the asteroid stages replace the main message";
}

TEST_F(ClassicWaveTest, WakeUpComesOnceInEightWavesOnAverage) {
    int wakeUps = 0;
    for (int i = 0; i < 400; ++i) {
        holdState(wave(), 0);
        wave().gotoState(WaveController::kWaveStart, 1);
        waveFrames();
        wakeUps += messenger->message == U"wake up!" ? 1 : 0;
    }
    // With a chance of one in eight, 400 starts give 50 on average with a standard deviation of
    // about 6.6. The limits lie more than three deviations away on both sides.
    EXPECT_GT(wakeUps, 25);
    EXPECT_LT(wakeUps, 80);
}

TEST_F(ClassicWaveTest, ClearedWavesLeadOnAndTheBossWaveWarps) {
    // A wave ends only while a player is there, so without this line the waits below would run to
    // their limit.
    controller().insertPlayer(0, new Player(0));
    spawnWave(1);
    wave().destroyChildren();
    // One frame to notice that the enemies are gone, then the 10 frames of delay.
    EXPECT_EQ(waveFramesUntilState(WaveController::kWaveStart), 11) << "the next wave starts 10 frames later";
    EXPECT_EQ(wave().waveCount, 2);

    spawnWave(10);
    wave().destroyChildren();
    // After the boss it is one frame to notice and 50 to wait before the warp is announced.
    EXPECT_EQ(waveFramesUntilState(WaveController::kSystemClear), 51);
    EXPECT_EQ(messenger->message, U"system clear!");
    EXPECT_EQ(messenger->subMessage, U"prepare for warp");
    EXPECT_EQ(controller().background.targetSpeed, -64);
    EXPECT_EQ(waveFramesUntilState(WaveController::kWaveStart), 150);
    EXPECT_EQ(wave().stage, 0);
    EXPECT_EQ(wave().system, 1);
    EXPECT_EQ(controller().background.targetSpeed, -1);
}

TEST_F(ClassicWaveTest, WithoutFightersTheEnemiesStayAndGameOverHandsBack) {
    spawnWave(1);
    wave().destroyChildren();
    // Far more than the 11 frames a cleared wave takes to lead on when there is a player.
    waveFrames(50);
    EXPECT_EQ(wave().state, WaveController::kWaveInProgress) << "no player: the wave does not end";

    holdState(controller(), GameController::kPlay);
    wave().gotoState(WaveController::kGameOver, 1);
    waveFrames();
    EXPECT_EQ(messenger->message, U"game over!");
    EXPECT_EQ(messenger->messageBlink, 1);
    EXPECT_EQ(waveFramesUntilState(WaveController::kEnd), 100);
    // The change is only requested, with one frame left; it stays visible because the game
    // controller itself is not run here.
    EXPECT_EQ(controller().stateGoto, GameController::kHighScoreEntry);
    EXPECT_EQ(controller().stateLeft, 1);
}

TEST_F(ClassicWaveTest, SkipWaveCheatOnlyWithCheatsAllowed) {
    controller().insertPlayer(0, new Player(0));
    for (const bool allowed : {false, true}) {
        SCOPED_TRACE(allowed ? "cheats allowed" : "cheats off");
        profile.allowCheats = allowed ? 1 : 0;
        // Cleared for each pass, so the flag shows what this key press did.
        controller().cheated = 0;
        spawnWave(10);
        ASSERT_EQ(wave().childCount, 1);
        press(WaveController::kSkipWaveCode);
        // This one frame both removes the boss and notices the empty wave, so 10 frames remain
        // below, where a boss that was beaten would take 51 and then warp.
        waveFrames();
        EXPECT_EQ(controller().cheated, allowed ? 1 : 0);
        EXPECT_EQ(wave().childCount, allowed ? 0 : 1);
        if (allowed) {
            EXPECT_EQ(waveFramesUntilState(WaveController::kWaveStart), 10) << "no warp after a skipped boss";
            EXPECT_EQ(wave().waveCount, 11);
            // Skipping the warp does not skip the system: wave 11 gives (11 - 1) / 10 = 1.
            EXPECT_EQ(wave().system, 1);
        }
    }
}

}  // namespace
}  // namespace classictest
