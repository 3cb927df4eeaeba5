// Which sound the classic program plays on which event, and with which pan: sounds panned by a
// screen x get (x - 320) x 7.8125, the others restart with the pan of their last play. One table for
// the title tune, the players, the enemies, the shots, the waves and the name entry, on a sound
// device whose output nobody drains, so a started buffer stays playing to be looked at.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "classic/engine/Sound.h"
#include "classic/game/Asteroid.h"
#include "classic/game/Bonus.h"
#include "classic/game/Boss.h"
#include "classic/game/Chicken.h"
#include "classic/game/ChickenLeg.h"
#include "classic/game/Egg.h"
#include "classic/game/HighScoreEditor.h"
#include "classic/game/Missile.h"
#include "classic/game/Player.h"
#include "classic/game/WaveController.h"
#include "host/audio/AudioBackend.h"
#include "host/audio/AudioOutput.h"
#include "host/audio/DirectSound.h"
#include "host/input/DikCodes.h"
#include "tests/classic/GameFixture.h"

namespace {

using namespace classic;

constexpr int keyLeftShift = 42;
constexpr int keyLeftControl = 29;
// A pan no play of the program sets: still there after a play, the play kept the pan. Likewise a
// place in the sound that a play from the start leaves.
constexpr std::int32_t untouchedPan = 1234;
constexpr host::DWORD untouchedPlace = 64;

// One output that never pulls from the mixer.
class UndrainedBackend : public host::AudioBackend {
    class Output : public host::AudioOutput {
    public:
        void setPaused(bool) override {}
    };

public:
    std::vector<host::AudioDeviceDescription> devices() override { return {{"Default", "scripted", true}}; }
    std::unique_ptr<host::AudioOutput> open(int, host::Mixer&, std::string&) override {
        return std::make_unique<Output>();
    }
};

class GameSounds : public GameFixture {
protected:
    static void SetUpTestSuite() {
        host::setDirectSoundBackend(std::make_unique<UndrainedBackend>());
        withSoundDevice = true;
        GameFixture::SetUpTestSuite();
        withSoundDevice = false;
    }
    static void TearDownTestSuite() {
        GameFixture::TearDownTestSuite();
        host::setDirectSoundBackend(nullptr);
    }

    struct Named {
        Sound* sound;
        const char* name;
    };
    static std::vector<Named> sounds() {
        TForm1& f = form();
        return {{f.snd2001, "2001"},       {f.sndSpace, "space"},       {f.sndBonewah, "bonewah"},
                {f.sndFanfar1, "fanfar1"}, {f.sndFx11, "fx11"},         {f.sndFx110, "fx110"},
                {f.sndRdfx31, "rdfx31"},   {f.sndRdfx31Boss, "rdfx31-boss"}, {f.sndTr3_239, "tr3_239"},
                {f.sndCannonfire, "cannonfire"}, {f.sndFx113, "fx113"}, {f.sndChomp, "chomp"},
                {f.sndGpolice12, "gpolice_12"}, {f.sndHarley1, "harley1"}};
    }
    // Every sound stopped a little way in, with a pan no play sets.
    static void silence() {
        for (const Named& n : sounds()) {
            n.sound->buffer->Stop();
            n.sound->buffer->SetPan(untouchedPan);
            n.sound->buffer->SetCurrentPosition(untouchedPlace);
        }
    }
    // The sounds playing now: name, then its pan or "pan kept", "looping", and "not rewound" when
    // it plays on from where it was.
    static std::set<std::string> playing() {
        std::set<std::string> now;
        for (const Named& n : sounds()) {
            host::DWORD status = 0, place = 0;
            std::int32_t pan = 0;
            n.sound->buffer->GetStatus(&status);
            n.sound->buffer->GetPan(&pan);
            n.sound->buffer->GetCurrentPosition(&place, nullptr);
            if ((status & host::DSBSTATUS_PLAYING) != 0)
                now.insert(std::string(n.name) + (pan == untouchedPan ? " pan kept" : " " + std::to_string(pan)) +
                           ((status & host::DSBSTATUS_LOOPING) != 0 ? " looping" : "") +
                           (place != 0 ? " not rewound" : ""));
        }
        return now;
    }

    // A new game in play: player 1 joined, and the display's frames run the game.
    GameController& freshPlay() {
        display().children.deleteAll();
        startGame().joinPlayer(0);
        return game();
    }
    // Player 1 standing at x on its line, unshielded.
    Player& fighterAt(int x) {
        Player& p = *game().players[0];
        p.x = p.targetX = x;
        p.y = p.targetY;
        p.shield = 0;
        return p;
    }
    template <class T>
    static T& placed(VekListOwner* list, T* object, int x, int y) {
        object->x = x;
        object->y = y;
        list->children.append(object);
        return *object;
    }
    template <class T>
    T& enemy(T* e, int x, int y) {
        return placed(game().waveController, e, x, y);
    }
    // One frame of a single object during which the keys went down.
    static void step(VekBase& object, std::set<int> down = {}) {
        keys().held = std::move(down);
        display().input->poll();
        object.process();
        keys().held.clear();
        display().input->poll();
    }
};

// The pan of a sound made at screen x (the scroll stays 0 in the game): 7.8125 a pixel from the
// middle, truncated towards zero.
std::string panAt(int x) { return std::to_string(static_cast<std::int32_t>(std::trunc((x - 320) * 7.8125))); }

TEST_F(GameSounds, EachEventPlaysItsSoundPannedByWhereItHappenedOrWithItsPanKept) {
    ASSERT_NE(form().snd2001->buffer, nullptr) << "the sounds have buffers";
    // An action returns the x of what it made when that x is left to chance; "{x}" in the
    // expected sounds stands for its pan.
    using Action = std::function<std::optional<int>()>;
    const struct {
        const char* event;
        Action act;
        std::set<std::string> sounds;
    } rows[] = {
        {"the intro, up to its story",
         [&] {
             display().children.deleteAll();
             keys().beforeRead = [] {
                 if (display().children.head != nullptr)
                     keys().held = {host::DIK_ESCAPE}; // the story has begun: cut it short
             };
             form().playIntro();
             keys().beforeRead = nullptr;
             keys().held.clear();
             display().input->poll();
             return std::nullopt;
         },
         {"2001 pan kept looping"}},
        {"the title begins",
         [&] {
             display().children.deleteAll();
             startGame();
             frame();
             return std::nullopt;
         },
         {"2001 pan kept looping"}},
        {"the title comes back while its tune plays",
         [&] {
             form().snd2001->playLooping();
             form().snd2001->buffer->SetCurrentPosition(untouchedPlace);
             frame();
             return std::nullopt;
         },
         {"2001 pan kept looping not rewound"}},
        {"player 1 joins from the title and play begins",
         [&] {
             display().children.deleteAll();
             startGame();
             frame();
             silence();
             form().snd2001->playLooping(); // the title's tune, to be stopped by play
             frame({keyLeftShift});
             frame();
             return std::nullopt;
         },
         {"fanfar1 pan kept"}},
        {"a fighter fires",
         [&] {
             step(fighterAt(480), {keyLeftShift});
             return std::nullopt;
         },
         {"tr3_239 " + panAt(480)}},
        {"a fighter launches a missile",
         [&] {
             Player& p = fighterAt(160);
             p.missiles = 1;
             step(p, {keyLeftControl});
             return std::nullopt;
         },
         {"gpolice_12 " + panAt(160)}},
        {"a fighter picks up a gift box",
         [&] {
             Player& p = fighterAt(560);
             placed(game().bonusLayer, new Bonus(&display(), 560, 400), 560, 400);
             step(p);
             return std::nullopt;
         },
         {"space pan kept"}},
        {"a fighter eats a chicken leg",
         [&] {
             Player& p = fighterAt(560);
             placed(game().legLayer, new ChickenLeg(&display(), 560, 400), 560, 400);
             step(p);
             return std::nullopt;
         },
         {"chomp " + panAt(560)}},
        {"a fighter eats its 25th leg",
         [&] {
             Player& p = fighterAt(160);
             p.legs = 24;
             placed(game().legLayer, new ChickenLeg(&display(), 160, 400), 160, 400);
             step(p);
             return std::nullopt;
         },
         {"chomp " + panAt(160), "space pan kept"}},
        {"an egg hits a fighter",
         [&] {
             Player& p = fighterAt(480);
             placed(game().eggLayer, new Egg(&display(), 480, 400, 2), 480, 400);
             step(p);
             return std::nullopt;
         },
         {"fx113 " + panAt(480)}},
        {"a shot kills a chicken",
         [&] {
             Chicken& c = enemy(new Chicken(&display(), 0, 0, 0, 1, 0), 560, 100);
             c.hitPoints = 1;
             c.hit(0, 1);
             return std::nullopt;
         },
         {"rdfx31 " + panAt(560)}},
        {"a shot wounds a chicken",
         [&] {
             Chicken& c = enemy(new Chicken(&display(), 0, 0, 0, 1, 0), 560, 100);
             c.hitPoints = 2;
             c.hit(0, 1);
             return std::nullopt;
         },
         {}},
        {"a shot destroys an asteroid",
         [&] {
             enemy(new Asteroid(&display(), 80, 100, 128, 2, 1, 2, 1), 80, 100).hit(0, 50);
             return std::nullopt;
         },
         {"cannonfire " + panAt(80)}},
        {"a shot hits the boss",
         [&] {
             enemy(new Boss(&display(), 0), 100, 200).hit(0, 1);
             return std::nullopt;
         },
         {"rdfx31-boss " + panAt(100)}},
        {"the last hit kills the boss",
         [&] {
             Boss& b = enemy(new Boss(&display(), 0), 100, 200);
             b.hitPoints = 1;
             b.hit(0, 1);
             return std::nullopt;
         },
         {"rdfx31-boss " + panAt(100), "fx113 pan kept"}},
        {"a chicken lays an egg",
         [&]() -> std::optional<int> {
             Chicken& c = enemy(new Chicken(&display(), 400, 100, 0, 1, 0), 400, 100);
             for (int i = 0; i < 10000 && game().eggLayer->children.head == nullptr; ++i)
                 c.process();
             if (game().eggLayer->children.head == nullptr)
                 return std::nullopt;
             return static_cast<Egg*>(game().eggLayer->children.head)->x; // laid at the chicken's x
         },
         {"fx110 {x}"}},
        {"the boss lays an egg",
         [&]() -> std::optional<int> {
             Boss& b = enemy(new Boss(&display(), 0), 100, 200);
             for (int i = 0; i < 1000 && game().eggLayer->children.head == nullptr; ++i)
                 b.process();
             return b.x; // the egg falls beside the boss; the sound is the boss's
         },
         {"fx110 {x}"}},
        {"an egg lands",
         [&] {
             placed(game().eggLayer, new Egg(&display(), 160, 449, 2), 160, 449).process();
             return std::nullopt;
         },
         {"fx11 " + panAt(160)}},
        {"a missile detonates",
         [&] {
             placed(game().shotLayer, new Missile(&display(), 0, 160, 150), 160, 150).process();
             return std::nullopt;
         },
         {"fx113 pan kept"}},
        {"a system is cleared",
         [&] {
             game().waveController->gotoState(WaveController::systemClear, 1);
             game().waveController->process();
             return std::nullopt;
         },
         {"harley1 pan kept"}},
        {"the game is over",
         [&] {
             game().waveController->gotoState(WaveController::gameOver, 1);
             game().waveController->process();
             return std::nullopt;
         },
         {"bonewah pan kept"}},
        {"a letter is entered, then \"del\", then \"end\"",
         [&] {
             auto* editor = new HighScoreEditor(&display(), 0, 70000);
             game().editorLayer->children.append(editor);
             for (const int column : {0, 3, 4}) {
                 editor->row = column == 0 ? 0 : 4;
                 editor->column = column;
                 step(*editor, {keyLeftShift});
             }
             return std::nullopt;
         },
         {"tr3_239 pan kept", "space pan kept"}},
        {"an eleventh letter is refused, with its sound",
         [&] {
             auto* editor = new HighScoreEditor(&display(), 0, 70000);
             editor->name = "abcdefghij";
             game().editorLayer->children.append(editor);
             step(*editor, {keyLeftShift});
             return std::nullopt;
         },
         {"tr3_239 pan kept"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.event);
        freshPlay();
        silence();
        const std::optional<int> x = row.act();
        std::set<std::string> expected;
        for (std::string sound : row.sounds) {
            if (const auto at = sound.find("{x}"); at != std::string::npos) {
                ASSERT_TRUE(x.has_value()) << "it never happened";
                sound.replace(at, 3, panAt(*x));
            }
            expected.insert(sound);
        }
        EXPECT_EQ(playing(), expected);
    }
}

} // namespace
