/*
 * Drives the waves as a chain of timed states: stateChanged() does the work of the state just
 * entered and usually schedules the next one. The exception is the wave in progress, which lasts
 * until process() finds no children left. startWave() derives stage and system from the wave
 * count; announce(), spawnEnemies() and the spawn methods choose their messages, enemies and
 * difficulty from these. The chickens' reported x range from one frame bounds the formation's sway
 * in the next.
 */
#include "game/classic/WaveController.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/core/Pcg32.h"
#include "game/classic/Asteroid.h"
#include "game/classic/Boss.h"
#include "game/classic/Chicken.h"
#include "game/classic/ClassicGameState.h"
#include "game/classic/ClassicSound.h"
#include "game/classic/GameController.h"
#include "game/classic/Messenger.h"
#include "game/classic/Planet.h"
#include "game/classic/PlayerControls.h"

namespace {

std::int32_t random(std::int32_t n) { return globalRandom.nextBounded(n); }

Messenger& messenger() { return *classicGame().messenger; }

GameController& controller() { return *classicGame().gameController; }

}  // namespace

WaveController::WaveController() {
    formation.init(0, 80, false);
    gotoState(kWaveStart, 40);
}

// Widens the range gathered in this frame; the start values 640 and 0 give way to the first x
// reported within the field.
void WaveController::reportFormationX(std::int32_t x) {
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
}

void WaveController::process() {
    tick();
    // The sway turns where the leftmost chicken would pass x 40 or the
    // rightmost x 600; the chickens report again during this frame.
    formation.min = 40 - minX;
    // Reports from 50 to 470 allow a sway of -10 to 130; with no reports the range opens to -600
    // to 600.
    formation.max = 600 - maxX;
    formation.advance();
    // Reset after the limits are taken and before the children run, so that their reports start a
    // new range.
    minX = 640;
    maxX = 0;
    VekListOwner::process();

    // Only while nothing is scheduled: a boss wave cleared by the skip-wave
    // cheat already goes straight to the next wave, without the warp.
    if (state == kWaveInProgress && stateLeft == 0 && childCount == 0 && controller().playerCount() > 0) {
        // Stage 9 is the boss wave, the last of its system.
        if (stage == 9) {
            gotoState(kSystemClear, 50);
        } else {
            gotoState(kWaveStart, 10);
        }
    }
    if (classicProfile().allowCheats != 0 && PlayerControls::codeWentDown(kSkipWaveCode)) {
        controller().cheated = 1;
        clearEnemies();
        // Goes straight to the next wave even from stage 9, leaving out kSystemClear.
        gotoState(kWaveStart, 10);
    }
}

void WaveController::stateChanged() {
    switch (state) {
    case kWaveStart:
        startWave();
        gotoState(kAnnouncement, 30);
        break;
    case kAnnouncement:
        announce();
        break;
    case kSystemClear:
        playSoundCentred(classicGame().sndHarley);
        // The warp: the sky speeds up by a pixel per frame every frame.
        controller().background.targetSpeed = -64;
        messenger().setMessage(U"system clear!", 0, 50, 1);
        messenger().setSubMessage(U"prepare for warp", 0, 30, 0);
        // The fast sky lasts through this delay, until startWave() sets the target speed back to
        // -1.
        gotoState(kWaveStart, 150);
        break;
    case kWaveInProgress:
        spawnEnemies();
        break;
    case kGameOver:
        playSoundCentred(classicGame().sndBonewah);
        messenger().setMessage(U"game over!", 0, 100, 1);
        gotoState(kEnd, 100);
        break;
    case kEnd:
        controller().gotoState(GameController::kHighScoreEntry, 1);
        break;
    default:
        break;
    }
}

// Stage and system come from the count before it is raised: with waveCount 12 this is stage 2 of
// system 1, shown to the player as wave 13.
void WaveController::startWave() {
    stage = waveCount % 10;
    system = waveCount / 10;
    waveCount += 1;
    bonusDropped = 0;
    controller().background.targetSpeed = -1;
    messenger().setMessage(random(8) == 0 ? U"wake up!" : U"get ready!", 0, 50, 0);
    messenger().setSubMessage(format(U"wave ^", waveCount), 15, 20, 0);
}

void WaveController::announce() {
    switch (stage) {
    case 2:
    case 8:
        messenger().setMessage(U"warning!", 0, 50, 0);
        messenger().setSubMessage(U"asteroids incoming!", 0, 30, 1);
        break;
    case 5:
        messenger().setMessage(U"brace!", 0, 50, 0);
        messenger().setSubMessage(U"high-speed asteroids incoming!", 0, 30, 1);
        break;
    case 6:
        messenger().setSubMessage(U"be quick or be dead", 0, 30, 1);
        break;
    case 9:
        messenger().setSubMessage(U"show'em who's boss!", 0, 30, 1);
        break;
    default:
        // Unannounced stages start at once.
        gotoState(kWaveInProgress, 1);
        // Returning here keeps the longer delay below from being requested as well.
        return;
    }
    gotoState(kWaveInProgress, 25);
}

std::int32_t WaveController::material() const { return system % 2 == 0 ? Asteroid::kRock : Asteroid::kFire; }

void WaveController::spawnEnemies() {
    switch (stage) {
    case 0:
    case 1: spawnFormation(); break;
    case 2: spawnAsteroidField(); break;
    case 3:
    case 4: spawnPlanetEscort(); break;
    case 5: spawnAsteroidRain(); break;
    case 6: spawnDiveLine(); break;
    case 7: spawnSweeps(); break;
    case 8: spawnAsteroidCrossfire(); break;
    // Only stage 9 gets here, as stage is a remainder of 10. The boss number repeats after five
    // systems: system 5 gets boss 0 again.
    default: appendChild(new Boss(system % 5)); break;
    }
}

// Eight columns and five rows, filling in one by one.
void WaveController::spawnFormation() {
    for (std::int32_t j = 0; j < 40; ++j) {
        // Columns are 60 apart and rows 40: j = 10 is column 2, row 1, at (170, 100). The last
        // argument is the chicken's place in the filling order.
        appendChild(new Chicken(50 + 60 * (j % 8), 60 + 40 * (j / 8), 0, 1, j));
    }
}

void WaveController::spawnAsteroidField() {
    for (std::int32_t j = 0; j < 20; ++j) {
        const bool small = j < 15;
        // The draws go into locals because C++ does not fix the order in which arguments are
        // evaluated; this keeps the sequence taken from the shared generator fixed.
        const std::int32_t x = -random(640);
        const std::int32_t y = random(480) - 640;
        // The first 15 are small and the last 5 large; in system 2 their final arguments are 7 and
        // 12.
        appendChild(new Asteroid(x, y, 96, material(), small ? 1 : 0, small ? 2 : 4, system + (small ? 5 : 10)));
    }
}

void WaveController::spawnPlanetEscort() {
    // Even systems use chicken mode 4, odd ones mode 2; the escort grows by one chicken per
    // system.
    const std::int32_t mode = system % 2 == 0 ? 4 : 2;
    for (std::int32_t j = 0; j < system + 25; ++j) {
        appendChild(new Chicken(0, 0, 3, mode, 0));
    }
    appendChild(new Planet(320, 200));
}

void WaveController::spawnAsteroidRain() {
    for (std::int32_t j = 0; j < 15; ++j) {
        const std::int32_t y = -random(300);
        const std::int32_t x = random(640);
        appendChild(new Asteroid(x, y, 128, material(), 1, 8, system + 10));
    }
    // The second half starts at least 1000 pixels above the field, against less than 300 for the
    // first, so the rain comes in two bursts.
    for (std::int32_t j = 0; j < 15; ++j) {
        const std::int32_t x = random(640);
        const std::int32_t y = -1000 - random(300);
        appendChild(new Asteroid(x, y, 128, material(), 1, 8, system + 10));
    }
}

void WaveController::spawnDiveLine() {
    // One more chicken per system, each starting 10 pixels lower: system 2 has seven, at y 60 to
    // 120.
    for (std::int32_t j = 0; j < system + 5; ++j) {
        appendChild(new Chicken(0, 60 + 10 * j, 3, 3, j));
    }
}

void WaveController::spawnSweeps() {
    // Each round adds two rows of eight, modes 5 and 6, whose last arguments interleave in steps
    // of 40: 0, 40, 80, 120 and so on. System 0 makes three rounds, 48 chickens.
    for (std::int32_t i = 0; i < system + 3; ++i) {
        for (std::int32_t j = 0; j < 8; ++j) {
            appendChild(new Chicken(80 * j, -50, 3, 5, 80 * i));
        }
        for (std::int32_t j = 0; j < 8; ++j) {
            appendChild(new Chicken(80 * j, -50, 3, 6, 80 * i + 40));
        }
    }
}

void WaveController::spawnAsteroidCrossfire() {
    // Each round makes three asteroids: one from the left half with 128 - d, one from the right
    // half with 128 + d, mirrored about 128, and a later one from any x, starting at least 500
    // pixels above the field.
    for (std::int32_t k = 0; k < 8; ++k) {
        std::int32_t d = random(32);
        std::int32_t y = -random(500);
        std::int32_t x = random(320);
        appendChild(new Asteroid(x, y, 128 - d, material(), 1, 5, system + 5));
        x = random(320) + 320;
        y = -random(500);
        d = random(32);
        appendChild(new Asteroid(x, y, 128 + d, material(), 1, 5, system + 5));
        x = random(640);
        y = -500 - random(500);
        d = random(64);
        appendChild(new Asteroid(x, y, 96 + d, material(), 0, 8, system + 5));
    }
}

void WaveController::clearEnemies() { destroyChildren(); }
