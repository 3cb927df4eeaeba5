/*
 * Plays one full game through the real main loop, with keys supplied by a script in place of a
 * person. The keyboard's beforeRead hook calls act(), which looks at the live game state and
 * queues key sets for later reads, then moves its phase on once the state it waits for appears.
 * The test first writes a score table, runs the loop until the script quits from the title, and
 * then compares the script's phase, its pictures and the score file with what such a run must
 * leave behind.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "classic/engine/Surface.h"
#include "classic/game/Egg.h"
#include "classic/game/Enemy.h"
#include "classic/game/HighScoreEditor.h"
#include "classic/game/HighScoreFile.h"
#include "classic/game/Player.h"
#include "classic/game/WaveController.h"
#include "host/ddraw/DirectDrawSurface.h"
#include "tests/classic/FrameCapture.h"
#include "tests/classic/GameFixture.h"

namespace {

namespace fs = std::filesystem;
using namespace classic;

// These are PC keyboard scan codes, so keys side by side have consecutive numbers, as Q 16 and W
// 17, or F6 64 and F7 65.
constexpr int scanEscape = 1, scanQ = 16, scanW = 17, scanCtrl = 29, scanA = 30, scanD = 32, scanShift = 42;
constexpr int scanF2 = 60, scanF3 = 61, scanF6 = 64, scanF7 = 65;

// A player at the keyboard, acting at every poll of the keyboard on what the game shows.
class ScriptedPlayer {
public:
    // act() passes through these in order and does not go back, so the phase at the end tells how
    // far a failed run got.
    enum Phase { title, firstWave, scoring, skipping, dying, typing, confirming, leaving, done };

    // The keys are held by reference and must outlive the player.
    explicit ScriptedPlayer(GameKeys& keys) : keys_(keys) {}

    void act() {
        GameController* g = Form1->gameController;
        // While earlier keys are still waiting to be read the script does nothing, so a phase
        // decides on the game as it is after its last presses took effect. Such polls are not
        // counted towards the limit below.
        if (g == nullptr || !keys_.queued.empty())
            return;
        if (++polls > 40000) { // a game that never ends fails the test rather than hanging it
            Form1->quit = 1;
            return;
        }
        switch (phase) {
        case title:
            if (g->state == GameController::title && g->titleCounter >= 20) {
                capture("title");
                press({scanShift});
                phase = firstWave;
            }
            break;
        case firstWave:
            // The wait of more than 60 lets the formation come into view for the picture and gives
            // the missile something to hit.
            if (wave() != nullptr && wave()->state == WaveController::inProgress && wave()->timeInState > 60) {
                capture("play");
                // One set means both keys are down in the same read; two press() calls would put a
                // release between them.
                press({scanF2, scanF3}); // cheat on
                press({scanF7});        // one more missile
                press({scanCtrl});      // ... launched at the formation
                phase = scoring;
            }
            break;
        case scoring:
            // A score above zero is the sign that the missile has hit, so waves are not skipped
            // before it has done its work.
            if (player() != nullptr && player()->score > 0)
                phase = skipping;
            break;
        case skipping:
            // The count is tested before another skip is queued. Requiring a wave in progress for
            // more than 5 keeps F6 from being pressed again during the change to the next wave.
            if (wave()->waveCount >= 6)
                phase = dying;
            else if (wave()->state == WaveController::inProgress && wave()->timeInState > 5)
                press({scanF6});
            break;
        case dying:
            // The state alone is not enough: the editor must also be in its layer before letters
            // can be chosen.
            if (g->state == GameController::highScoreEntry && g->editorLayer->children.head != nullptr) {
                // chaseDanger() may have left A or D held, which would disturb the choice of
                // letters.
                keys_.held.clear();
                // a, right twice, c, right twice, e.
                for (const std::set<int>& k : {std::set<int>{scanShift}, {scanD}, {scanD}, {scanShift}, {scanD},
                                               {scanD}, std::set<int>{scanShift}})
                    press(k);
                // Fourteen entries are now queued, seven presses with their releases, so the name
                // is next looked at when the last has been read.
                phase = typing;
            } else {
                chaseDanger();
            }
            break;
        case typing:
            if (auto* editor = static_cast<HighScoreEditor*>(g->editorLayer->children.head);
                editor != nullptr && editor->name == "ace") {
                capture("name-entry");
                press({scanW});     // from the top row up to the bottom row: "end"
                press({scanShift}); // ... and done
                phase = confirming;
            }
            break;
        case confirming:
            // Back at the title, a short wait comes before Escape so that the key is not spent on
            // the change of screens.
            if (g->state == GameController::title && g->titleCounter > 10) {
                press({scanEscape});
                keys_.queued.push_back({scanQ}); // the answer to the quit question: quit
                // From here act() has nothing more to press; the queued Escape and Q end the main
                // loop.
                phase = leaving;
            }
            break;
        default:
            break;
        }
    }

    Phase phase = title;
    int polls = 0;
    std::set<std::string> captured;

private:
    WaveController* wave() { return Form1->gameController->waveController; }
    Player* player() { return Form1->gameController->players[0]; }

    // The empty set after the keys is the release. Without it, two presses of the same key in a
    // row, such as D and D, would look like one long press.
    void press(const std::set<int>& k) {
        keys_.queued.push_back(k);
        keys_.queued.push_back({});
    }

    // A name is recorded when its picture was really written, so the test's comparison of the set
    // also covers failed writes.
    void capture(const std::string& name) {
        if (frame_capture::writePng(*Form1->display->front->dds,
                                    buildFolder() / "classic-frames" / (name + ".png")))
            captured.insert(name);
    }

    // Steers under whatever falls lowest, so that the fighters are lost one after another; a wave
    // that takes too long is skipped.
    void chaseDanger() {
        Player* p = player();
        WaveController* w = wave();
        // Steering is decided afresh at each call; when no branch below picks a key, the fighter
        // stands still.
        keys_.held.clear();
        if (w != nullptr && w->state == WaveController::inProgress && w->timeInState > 500) {
            press({scanF6});
            return;
        }
        if (p == nullptr || w == nullptr)
            return;
        // Starting from the player's own x means that with nothing falling there is no reason to
        // move.
        int bestY = INT_MIN, targetX = p->x;
        auto consider = [&](const Sprite& s) {
            // y grows downwards, so the largest y still above the player is the nearest threat.
            // With the player at 400 and sprites at 100, 180 and 420, the one at 180 is chosen.
            // Sprites at -40 or higher up are left out.
            if (!s.dead && s.y < p->y && s.y > bestY && s.y > -40) {
                bestY = s.y;
                targetX = s.x;
            }
        };
        for (VekBase* e = w->children.head; e != nullptr; e = e->next)
            consider(*static_cast<Sprite*>(e));
        // Eggs live in a layer of their own, and those with a nonzero splat no longer count as
        // falling.
        for (VekBase* e = Form1->gameController->eggLayer->children.head; e != nullptr; e = e->next)
            if (static_cast<Egg*>(e)->splat == 0)
                consider(*static_cast<Sprite*>(e));
        // A margin of 4 on both sides stops the fighter from jittering. With the player at 100, a
        // target from 96 to 104 presses nothing, 95 presses A and 105 presses D.
        if (targetX < p->x - 4)
            keys_.held = {scanA};
        else if (targetX > p->x + 4)
            keys_.held = {scanD};
    }

    GameKeys& keys_;
};

class WholeGame : public GameFixture {};

TEST_F(WholeGame, TitleJoinPlaySkipLoseEveryLifeAndEnterAName) {
    WorkingFolder here(scoreFolder);
    // A modest table, so that the game's score makes it.
    std::string names[5] = {"empty", "empty", "empty", "empty", "empty"};
    std::int32_t scores[5] = {500, 400, 300, 200, 100};
    std::string error;
    ASSERT_TRUE(HighScoreFile::write(GameController::scoreFileName, names, scores, error)) << error;

    ASSERT_TRUE(form().startGame());
    ScriptedPlayer player(keys());
    // The hook must be in place before mainLoop(), which does not return until the game quits.
    keys().beforeRead = [&player] { player.act(); };
    form().mainLoop();
    // The hook refers to the local player, so it is removed before that object goes out of scope.
    keys().beforeRead = nullptr;

    // The poll limit also sets quit to 1, so it is the phase that tells a finished game from one
    // that was cut off.
    EXPECT_EQ(player.phase, ScriptedPlayer::leaving) << "after " << player.polls << " polls";
    EXPECT_EQ(form().quit, 1);
    EXPECT_EQ(player.captured, (std::set<std::string>{"title", "play", "name-entry"}));
    const int entered = game().highScoreValues[0];
    EXPECT_EQ(game().highScoreNames[0], "ace");
    EXPECT_GE(entered, 40000); // the missile took the whole first formation

    display().children.deleteAll(); // the end of the run writes the table
    std::int32_t saved[5] = {};
    std::string savedNames[5];
    ASSERT_TRUE(HighScoreFile::read(GameController::scoreFileName, savedNames, saved));
    EXPECT_EQ(savedNames[0], "ace");
    EXPECT_EQ(saved[0], entered);
    // The new entry took first place and pushed the old best of 500 down to second.
    EXPECT_EQ(saved[1], 500);
}

} // namespace
