// Which sound the classic game plays on which event, with which pan: panned
// sounds follow the play-field x of what made them (-1 at the left edge, +1
// at the right), centred ones have no pan wherever they happen. One table for
// every event of the players, the enemies, the shots, the waves and the name
// entry.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/AudioGroup.h"
#include "engine/platform/SoundChannel_Wrapper.h"
#include "engine/platform/VekAudio.h"
#include "game/classic/Asteroid.h"
#include "game/classic/Bonus.h"
#include "game/classic/Boss.h"
#include "game/classic/Chicken.h"
#include "game/classic/ChickenLeg.h"
#include "game/classic/Egg.h"
#include "game/classic/HighScoreEditor.h"
#include "game/classic/Missile.h"
#include "game/classic/Player.h"
#include "tests/game/ClassicPlayFixture.h"

namespace classictest {
namespace {

// The pan a sound made at play-field x gets (the scroll stays 0 in this game).
std::string panAt(int x) {
    char text[32];
    // For x 480 this gives (480 - 320) / 320 = 0.5. The format has to match the one in playsSince,
    // because the results are compared as text.
    std::snprintf(text, sizeof text, "%g", (x - 320) / 320.0);
    return text;
}

// Runs one action at a time against a real VekAudio and reads back the records of the sounds it
// started. An action sets up its objects, presses keys and advances only what it needs, so no
// other object adds a sound.
class ClassicSoundEventsTest : public ClassicPlayFixture {
protected:
    void SetUp() override {
        ClassicPlayFixture::SetUp();
        // A fatal failure leaves only the base SetUp, so this one has to stop by itself before it
        // builds on a half-made fixture.
        if (HasFatalFailure()) {
            return;
        }
        audio = std::make_unique<VekAudio>();
        // With panning off every sound would be centred, and the panned rows could not be told
        // from the centred ones.
        audio->bStereoPanning = 1;
    }
    void TearDown() override {
        // Made after the base set-up, so released before the base is torn down.
        audio.reset();
        ClassicPlayFixture::TearDown();
    }

    // A new game screen's controller, still before its title.
    GameController& freshController() {
        // The old controller goes first, together with the game in play that the loop below
        // prepares for every row.
        delete state.gameController;
        state.gameController = new GameController();
        return controller();
    }
    // A game in play with its wave in progress.
    GameController& freshPlay() {
        delete state.gameController;
        state.gameController = nullptr;
        return startGame();
    }
    // Player 1's fighter standing at x on its line, unshielded.
    Player& fighterAt(int x) {
        auto* player = new Player(0);
        controller().insertPlayer(0, player);
        // Setting the target too keeps the fighter from gliding away from x during the frame under
        // test, which would change the pan.
        player->x = player->targetX = x;
        player->y = player->targetY;
        // Cleared so that eggs and enemies can hurt the fighter; a row that wants a shield sets it
        // afterwards.
        player->shield = 0;
        return *player;
    }
    // An object put in place in its list, as its first frame would.
    template <class T>
    T& placed(VekListOwner& list, T* object, double x, double y) {
        // Overrides the position from the constructor. Several rows call hit() without running a
        // frame first, so the object must already stand where its sound is to be panned.
        object->x = x;
        object->y = y;
        list.appendChild(object);
        return *object;
    }
    template <class T>
    T& enemy(T* e, double x, double y) {
        return placed(wave(), e, x, y);
    }
    // One frame of a single object with the inputs pressed before it.
    void step(ClassicObject& object) {
        object.process();
        // Input is dropped after the frame, so one press acts in one step only; the name entry row
        // presses the same key three times.
        input->codeEvents.deleteChildren();
        input->buttonEvents.deleteChildren();
    }

    // The sounds started since the mark, by name and pan.
    std::vector<std::string> playsSince(const BasicLink* mark) const {
        const struct {
            ResourceHandle* handle;
            const char* name;
        } names[] = {{state.sndGetBonus, "get bonus"}, {state.sndBonewah, "bonewah"},   {state.sndFanfare, "fanfare"},
                     {state.sndEggSplat, "egg splat"}, {state.sndEggDrop, "egg drop"},  {state.sndChicken, "chicken"},
                     {state.sndChickenBoss, "boss"},   {state.sndShot, "shot"},         {state.sndBoom, "boom"},
                     {state.sndExplosion, "explosion"}, {state.sndChomp, "chomp"},      {state.sndMissile, "missile"},
                     {state.sndHarley, "harley"}};
        std::vector<std::string> plays;
        // The mark is the last record from before the action, so reading starts behind it. A null
        // mark means that nothing had been played yet, and every record counts.
        const BasicLink* node = mark != nullptr ? mark->next : audio->currentGroup(0)->firstChild;
        for (; node != nullptr; node = node->next) {
            auto* record = static_cast<const SoundChannel_Wrapper*>(node);
            // A sound outside the table still gets an entry, so an unexpected one makes the
            // comparison fail instead of going unnoticed.
            std::string name = "another sound";
            for (const auto& n : names) {
                // Records are recognised by the resource they play, compared by pointer with the
                // one in each handle.
                name = record->resource == n.handle->resource ? n.name : name;
            }
            char pan[32];
            std::snprintf(pan, sizeof pan, " %g", record->pan);
            plays.push_back(name + pan);
        }
        return plays;
    }

    std::unique_ptr<VekAudio> audio;
};

TEST_F(ClassicSoundEventsTest, EachEventPlaysItsSoundPannedByWhereItHappenedOrCentred) {
    // Without a channel group there are no records to read, so the test stops here as failed.
    ASSERT_NE(audio->currentGroup(0), nullptr) << "no audio output here";
    // An action returns the x of what it made when that x is left to chance;
    // "{x}" in the expected sounds stands for its pan.
    using Action = std::function<std::optional<int>()>;
    // Each row holds what happens and the full list of sounds expected from it, in the order they
    // start. The actions run later, in the loop below, each in a fresh game.
    const struct {
        const char* event;
        Action act;
        std::vector<std::string> sounds;
    } rows[] = {
        {"player 1 joins from the title",
         [&] {
             // Swaps the game in play for a controller that has not yet reached its title; the
             // first frames() call brings it there before the key is pressed.
             freshController();
             frames();
             press(profile.keyFire[0]);
             frames();
             return std::nullopt;
         },
         {"fanfare 0"}},
        {"both players join in one frame",
         [&] {
             freshController();
             frames();
             press(profile.keyFire[0]);
             // Both keys are down before the game advances, so the two joins fall together and
             // each must play its own fanfare.
             press(profile.keyFire[1]);
             frames();
             return std::nullopt;
         },
         {"fanfare 0", "fanfare 0"}},
        {"a fighter fires",
         [&] {
             Player& p = fighterAt(480);
             press(profile.keyFire[0]);
             step(p);
             return std::nullopt;
         },
         {"shot 0.5"}},
        {"a fighter launches a missile",
         [&] {
             Player& p = fighterAt(160);
             p.missiles = 1;
             press(profile.keyMissile[0]);
             step(p);
             return std::nullopt;
         },
         {"missile -0.5"}},
        {"a fighter picks up a gift box",
         [&] {
             // At 560 a panned sound would get 0.75; the expected 0 shows that this one is
             // centred.
             Player& p = fighterAt(560);
             controller().bonusLayer.appendChild(new Bonus(560, 400));
             step(p);
             return std::nullopt;
         },
         {"get bonus 0"}},
        {"a fighter eats a chicken leg",
         [&] {
             Player& p = fighterAt(560);
             placed(controller().legLayer, new ChickenLeg(560, 400), 560, 400);
             step(p);
             return std::nullopt;
         },
         {"chomp 0.75"}},
        {"a fighter eats its 25th leg",
         [&] {
             Player& p = fighterAt(160);
             // One short of 25, so the leg eaten in this step adds the centred bonus sound after
             // the panned chomp.
             p.legs = 24;
             placed(controller().legLayer, new ChickenLeg(160, 400), 160, 400);
             step(p);
             return std::nullopt;
         },
         {"chomp -0.5", "get bonus 0"}},
        {"an egg hits a fighter",
         [&] {
             Player& p = fighterAt(480);
             controller().eggLayer.appendChild(new Egg(480, 400, 2));
             step(p);
             return std::nullopt;
         },
         {"explosion 0.5"}},
        {"a fighter rams a chicken",
         [&] {
             Player& p = fighterAt(160);
             enemy(new Chicken(160, 400, 0, 1, 0), 160, 400);
             step(p);
             return std::nullopt;
         },
         {"chicken -0.5", "explosion -0.5"}},
        {"a shielded fighter passes through a chicken",
         [&] {
             Player& p = fighterAt(160);
             // Has to come after fighterAt, which clears the shield. The empty list then means
             // that neither the chicken nor the fighter makes a sound.
             p.shield = 50;
             enemy(new Chicken(160, 400, 0, 1, 0), 160, 400);
             step(p);
             return std::nullopt;
         },
         {}},
        {"a shot wounds a chicken",
         [&] {
             Chicken& c = enemy(new Chicken(0, 0, 0, 1, 0), 560, 100);
             // One point is left after a hit of 1, and a chicken that survives stays silent; the
             // next row starts from 1 and kills it.
             c.hitPoints = 2;
             c.hit(0, 1);
             return std::nullopt;
         },
         {}},
        {"a shot kills a chicken",
         [&] {
             Chicken& c = enemy(new Chicken(0, 0, 0, 1, 0), 560, 100);
             c.hitPoints = 1;
             c.hit(0, 1);
             return std::nullopt;
         },
         {"chicken 0.75"}},
        {"a shot destroys an asteroid",
         [&] {
             Asteroid& a = enemy(new Asteroid(0, 0, 128, Asteroid::kRock, 1, 2, 1), 80, 100);
             a.hit(0, 50);
             return std::nullopt;
         },
         {"boom -0.75"}},
        {"a shot hits the boss",
         [&] {
             // (100 - 320) / 320 = -0.6875.
             enemy(new Boss(0), 100, 200).hit(0, 1);
             return std::nullopt;
         },
         {"boss -0.6875"}},
        {"the last hit kills the boss",
         [&] {
             Boss& b = enemy(new Boss(0), 100, 200);
             // The last hit still plays the boss's own panned sound; the explosion that follows is
             // centred.
             b.hitPoints = 1;
             b.hit(0, 1);
             return std::nullopt;
         },
         {"boss -0.6875", "explosion 0"}},
        {"a chicken lays an egg",
         [&]() -> std::optional<int> {
             Chicken& c = enemy(new Chicken(400, 100, 0, 1, 0), 400, 100);
             // Laying is left to chance, so the chicken runs until an egg appears, within a limit
             // that keeps the test from hanging. The egg itself is not run and stays where it was
             // laid.
             for (int frame = 0; frame < 10000 && controller().eggLayer.childCount == 0; ++frame) {
                 c.process();
             }
             if (controller().eggLayer.childCount == 0) {
                 // No value tells the loop below that no egg came, and it reports this instead of
                 // comparing pans.
                 return std::nullopt;
             }
             return static_cast<Egg*>(controller().eggLayer.firstChild)->x; // laid at the chicken's x
         },
         {"egg drop {x}"}},
        {"the boss lays an egg",
         [&]() -> std::optional<int> {
             Boss& b = enemy(new Boss(0), 100, 200);
             for (int frame = 0; frame < 1000 && controller().eggLayer.childCount == 0; ++frame) {
                 b.process();
             }
             // The loop stopped in the frame that laid the egg, so no later movement has changed
             // b.x. If no egg came, the list of sounds is empty and the comparison fails.
             return static_cast<int>(b.x); // the egg falls beside the boss; the sound is the boss's
         },
         {"egg drop {x}"}},
        {"an egg lands",
         [&] {
             // Two pixels a frame take it from 449 to 451 in its only step, which is far enough to
             // land.
             auto* egg = new Egg(160, 449, 2);
             controller().eggLayer.appendChild(egg);
             egg->process();
             return std::nullopt;
         },
         {"egg splat -0.5"}},
        {"a missile detonates",
         [&] {
             // Starts above the line at y 200 and so detonates in its first frame. At x 160 a
             // panned sound would get -0.5, but the blast is centred.
             auto* missile = new Missile(0, 160, 150);
             controller().shotLayer.appendChild(missile);
             missile->process();
             return std::nullopt;
         },
         {"explosion 0"}},
        {"a system is cleared",
         [&] {
             wave().gotoState(WaveController::kSystemClear, 1);
             // One frame in the new state is enough to start the sound.
             wave().process();
             return std::nullopt;
         },
         {"harley 0"}},
        {"the game is over",
         [&] {
             wave().gotoState(WaveController::kGameOver, 1);
             wave().process();
             return std::nullopt;
         },
         {"bonewah 0"}},
        {"a letter is entered, then \"del\", then \"end\"",
         [&] {
             auto* editor = new HighScoreEditor(0, 70000, false);
             controller().editorLayer.appendChild(editor);
             for (const int column : {0, 3, 4}) {
                 // The letter is taken from row 0, column 0; "del" and "end" are columns 3 and 4
                 // of row 4. The three presses give only two sounds in all.
                 editor->row = column == 0 ? 0 : 4;
                 editor->column = column;
                 press(profile.keyFire[0]);
                 step(*editor);
             }
             return std::nullopt;
         },
         {"shot 0", "get bonus 0"}},
        {"an eleventh letter is refused, with its sound",
         [&] {
             auto* editor = new HighScoreEditor(0, 70000, false);
             // Ten letters fill the name, so the next press cannot add one, yet it sounds like any
             // other letter.
             editor->name = U"abcdefghij";
             controller().editorLayer.appendChild(editor);
             press(profile.keyFire[0]);
             step(*editor);
             return std::nullopt;
         },
         {"shot 0"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.event);
        // A new game for every row, so nothing left over from the previous one can make a sound.
        freshPlay();
        // Taken after the game has started, so sounds from starting it are not counted. The record
        // belongs to the audio group and remains when an action replaces the controller.
        const BasicLink* mark = audio->currentGroup(0)->lastChild;
        const std::optional<int> x = row.act();
        // The rows are constant, so "{x}" is filled in on a copy.
        std::vector<std::string> expected = row.sounds;
        for (std::string& sound : expected) {
            if (const auto at = sound.find("{x}"); at != std::string::npos) {
                // Ends the whole test, unlike the comparison below, which lets the remaining rows
                // run.
                ASSERT_TRUE(x.has_value()) << "it never happened";
                sound.replace(at, 3, panAt(*x));
            }
        }
        // Compares the complete lists, so a missing, extra or misplaced sound fails as well as a
        // wrong pan.
        EXPECT_EQ(playsSince(mark), expected);
    }
}

}  // namespace
}  // namespace classictest
