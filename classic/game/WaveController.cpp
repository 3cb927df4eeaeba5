/*
 * Drives the waves as a chain of delayed states: each handler reached through stateChanged() does
 * its work and requests the next state with gotoState(). A wave runs from waveStart through
 * announcement to inProgress, where spawn() fills the child list. process() then watches that list
 * and, once it is empty, asks for the next wave or, after stage 9, for systemClear, which leads
 * back to waveStart. The game over branch ends by handing a state request to the game controller.
 */
#include "classic/game/WaveController.h"

#include <cstdlib>
#include <string>

#include "classic/engine/Sound.h"
#include "classic/engine/VekDX.h"
#include "classic/engine/VekInput.h"
#include "classic/game/Asteroid.h"
#include "classic/game/Background.h"
#include "classic/game/Boss.h"
#include "classic/game/Chicken.h"
#include "classic/game/GameAccess.h"
#include "classic/game/GameController.h"
#include "classic/game/Messenger.h"
#include "classic/game/Planet.h"

namespace classic {

namespace {

constexpr int keyF6 = 64;

Messenger* messenger() { return Form1 != nullptr ? Form1->messenger : nullptr; }

// Without a form or messenger the text is dropped, so the wave logic runs on unaffected;
// subMessage() does the same.
void message(const char* text, int delay, int duration, int blink) {
    if (Messenger* m = messenger())
        m->setMessage(text, delay, duration, blink);
}

void subMessage(const std::string& text, int delay, int duration, int blink) {
    if (Messenger* m = messenger())
        m->setSubMessage(text, delay, duration, blink);
}

void setSkySpeed(int speed) {
    if (GameController* g = game())
        g->background->targetSpeed = speed;
}

} // namespace

WaveController::WaveController(DisplayContext* display) : VekListOwner(display), StateBase(constructed) {
    formation.init(0, 80, 0, 0);
    // The first wave starts on the 40th update, as update() counts the delay down once per call.
    gotoState(waveStart, 40);
}

void WaveController::process() {
    // Runs first, so enemies spawned by a switch are already in the child list when it is
    // processed and tested for emptiness below.
    update();
    // The formation swings back before its outermost chickens cross x 40 on the left or x 600 on
    // the right.
    formation.min = 40 - minX;
    // The limits are offsets from the recorded extremes: with minX 50 and maxX 470 the formation
    // may sway from -10 to 130.
    formation.max = 600 - maxX;
    formation.advance();
    // Reset to an inverted, empty range after the limits are taken and before the children are
    // processed, so that no extreme from an earlier frame lingers.
    minX = 640;
    maxX = 0;
    VekListOwner::process();
    GameController* g = game();
    // Only while no switch is pending: a boss wave emptied by the skip-wave key has already asked
    // for the next wave, which must not turn into the warp.
    if (state == inProgress && stateLeft == 0 && children.head == nullptr && g != nullptr && g->playerCount() > 0)
        gotoState(stage == 9 ? systemClear : waveStart, stage == 9 ? 50 : 10);
    VekDX* dx = gameDisplay();
    if (g != nullptr && g->cheatMode && dx != nullptr && dx->input != nullptr && dx->input->isNewlyPressed(keyF6)) {
        children.deleteAll();
        // If waveStart is already pending, gotoState() ignores this and the running countdown
        // stands.
        gotoState(waveStart, 10);
    }
}

void WaveController::stateChanged() {
    switch (state) {
    case waveStart:
        startWave();
        break;
    case announcement:
        announce();
        break;
    case systemClear:
        clearSystem();
        break;
    case inProgress:
        spawn();
        break;
    case gameOver:
        form().sndBonewah->playOnce();
        message("game over!", 0, 100, 1);
        // The delay equals the message's duration of 100, so the state lasts as long as the text.
        gotoState(end, 100);
        break;
    case end:
        if (GameController* g = game())
            g->gotoState(GameController::highScoreEntry, 1);
        break;
    default:
        break;
    }
}

void WaveController::startWave() {
    // Both are taken from the count before it is raised: a waveCount of 13 gives stage 3 of system
    // 1, and the player reads "wave 14".
    stage = waveCount % 10;
    system = waveCount / 10;
    ++waveCount;
    bonusDropped = 0;
    setSkySpeed(-1);
    message(std::rand() % 8 == 0 ? "wake up!" : "get ready!", 0, 50, 0);
    subMessage("wave " + std::to_string(waveCount), 15, 20, 0);
    gotoState(announcement, 30);
}

void WaveController::announce() {
    bool announced = true;
    switch (stage) {
    case 2:
    case 8:
        message("warning!", 0, 50, 0);
        subMessage("asteroids incoming!", 0, 30, 1);
        break;
    case 5:
        message("brace!", 0, 50, 0);
        subMessage("high-speed asteroids incoming!", 0, 30, 1);
        break;
    case 6:
        subMessage("be quick or be dead", 0, 30, 1);
        break;
    case 9:
        subMessage("show'em who's boss!", 0, 30, 1);
        break;
    default:
        announced = false;
        break;
    }
    // A delay of 1 is the shortest that update() counts down, so a wave without a warning spawns
    // on the next frame.
    gotoState(inProgress, announced ? 25 : 1);
}

void WaveController::clearSystem() {
    form().sndHarley1->playOnce();
    setSkySpeed(-64); // the warp
    message("system clear!", 0, 50, 1);
    subMessage("prepare for warp", 0, 30, 0);
    gotoState(waveStart, 150);
}

int WaveController::material() const { return system % 2 == 0 ? Asteroid::rock : Asteroid::fire; }

void WaveController::spawnAsteroidRain(bool small, int count, int speed, int range, int direction) {
    for (int i = 0; i < count; ++i) {
        // Start points lie above and to the left of the origin, y from -640 to -161 and x from
        // -639 to 0. The random draws go y first, then x.
        const int y = std::rand() % 480 - 640;
        const int x = -(std::rand() % 640);
        children.append(new Asteroid(display, x, y, direction, material(), small, speed, range));
    }
}

void WaveController::spawnHighSpeedAsteroids() {
    for (int i = 0; i < 30; ++i) {
        // Both groups draw y before x; the second one starts a long way further up.
        const int y = i < 15 ? -(std::rand() % 300) : -1000 - std::rand() % 300;
        const int x = std::rand() % 640;
        children.append(new Asteroid(display, x, y, 128, material(), 1, 8, system + 10));
    }
}

void WaveController::spawnAsteroidStorm() {
    for (int i = 0; i < 8; ++i) {
        // Each pass adds three asteroids, 24 in all: one over the left half with direction 97 to
        // 128, one over the right half with 128 to 159, and one from further up, across the full
        // width, with 96 to 159.
        int d = std::rand() % 32;
        int y = -(std::rand() % 500);
        int x = std::rand() % 320;
        children.append(new Asteroid(display, x, y, 128 - d, material(), 1, 5, system + 5));
        d = std::rand() % 32;
        y = -(std::rand() % 500);
        x = std::rand() % 320 + 320;
        children.append(new Asteroid(display, x, y, 128 + d, material(), 1, 5, system + 5));
        d = std::rand() % 64;
        y = -500 - std::rand() % 500;
        x = std::rand() % 640;
        children.append(new Asteroid(display, x, y, 96 + d, material(), 0, 8, system + 5));
    }
}

void WaveController::spawn() {
    switch (stage) {
    case 0:
    case 1:
        // Five rows of eight: j = 13 is column 5 of row 1, so x 350 and y 100; the last one stands
        // at 470, 220.
        for (int j = 0; j < 40; ++j)
            children.append(new Chicken(display, 50 + 60 * (j % 8), 60 + 40 * (j / 8), 0, 1, j));
        break;
    case 2:
        spawnAsteroidRain(true, 15, 2, system + 5, 96);
        spawnAsteroidRain(false, 5, 4, system + 10, 96);
        break;
    case 3:
    case 4:
        for (int j = 0; j < system + 25; ++j)
            children.append(new Chicken(display, 0, 0, 3, system % 2 == 0 ? 4 : 2, 0));
        children.append(new Planet(display, 320, 200));
        break;
    case 5:
        spawnHighSpeedAsteroids();
        break;
    case 6:
        for (int j = 0; j < system + 5; ++j)
            children.append(new Chicken(display, 0, 60 + 10 * j, 3, 3, j));
        break;
    case 7:
        // Each round adds two groups of eight whose last arguments lie 40 apart, so system 0 gets
        // 48 chickens with the values 0, 40, 80 up to 200.
        for (int i = 0; i < system + 3; ++i) {
            for (int j = 0; j < 8; ++j)
                children.append(new Chicken(display, 80 * j, -50, 3, 5, 80 * i));
            for (int j = 0; j < 8; ++j)
                children.append(new Chicken(display, 80 * j, -50, 3, 6, 80 * i + 40));
        }
        break;
    case 8:
        spawnAsteroidStorm();
        break;
    case 9:
        // The boss number repeats after five systems, so system 5 meets number 0 again.
        children.append(new Boss(display, system % 5));
        break;
    default:
        break;
    }
}

} // namespace classic
