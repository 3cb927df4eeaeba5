/*
 * Steers a large enemy around a fixed loop and handles its eggs, hits and death. The true flight
 * position is kept in posX and posY; x and y are overwritten from it each frame and serve drawing,
 * sounds and drops. Hits arrive from outside between those frames, and the fatal one runs the
 * whole death sequence before it returns.
 */
#include "game/classic/Boss.h"

#include <cmath>

#include "engine/core/Pcg32.h"
#include "game/classic/Bonus.h"
#include "game/classic/ChickenLeg.h"
#include "game/classic/ClassicLayers.h"
#include "game/classic/ClassicSound.h"
#include "game/classic/Directions.h"
#include "game/classic/Egg.h"
#include "game/classic/Explosion.h"
#include "game/classic/Feather.h"
#include "game/classic/Player.h"
#include "game/classic/Smoke.h"
#include "game/classic/SurfaceChain.h"
#include "game/classic/WaveController.h"

const std::int32_t Boss::kWaypoints[5][5][2] = {
    {{320, 200}, {540, 200}, {100, 200}, {440, 200}, {200, 200}},
    {{320, 200}, {540, 200}, {100, 200}, {320, 200}, {320, 400}},
    {{320, 100}, {540, 250}, {320, 400}, {100, 250}, {320, 100}},
    {{320, 200}, {100, 100}, {100, 400}, {540, 100}, {540, 400}},
    {{100, 100}, {200, 400}, {320, 100}, {440, 400}, {540, 100}},
};

Boss::Boss(std::int32_t path) : Enemy(0), path(path) {
    flap.init(0, 9, true);
    posX = globalRandom.nextBounded(640);
    posY = -100;
    x = posX;
    y = posY;
    surface = classicGame().chickenBossChain->getSurf(0);
    // The first system, number 0, gives 40 hit points, and each later one adds 10.
    hitPoints = (currentSystem() + 4) * 10;
}

void Boss::steer(double ex, double ey) {
    // The errors are position minus waypoint, so they are negated to point towards the waypoint.
    std::int32_t d = directionOf(-ex, -ey);
    const std::int32_t h = heading;
    // Turn through the shorter side.
    if (h - d >= 129) {
        // With heading 250 and goal 10 the goal becomes 266, so the boss turns on past 255 instead
        // of back through 128.
        d += 256;
    }
    if (h - d < -128) {
        d -= 256;
    }
    // A tenth of the goal and nine tenths of the old heading: 266 and 250 give 251.6, cut to 251.
    // The mask brings sums outside 0 to 255 back into the direction table's range.
    heading = static_cast<std::int32_t>(d * 0.1 + h * 0.9) & 255;
}

void Boss::layEgg() {
    const std::int32_t speed = globalRandom.nextBounded(currentSystem() + 5) + 2;
    const std::int32_t dy = globalRandom.nextBounded(50);
    const std::int32_t dx = globalRandom.nextBounded(100);
    addTo(gameController().eggLayer,
          new Egg(static_cast<std::int32_t>(x + dx - 50), static_cast<std::int32_t>(y + dy), speed));
    playSoundPanned(classicGame().sndEggDrop, static_cast<std::int32_t>(x));
}

void Boss::process() {
    const std::int32_t* point = kWaypoints[path][waypoint];
    const double ex = posX - point[0];
    const double ey = posY - point[1];
    steer(ex, ey);
    posX += dirX[heading] * 5;
    posY += dirY[heading] * 5;
    // The distance is the one from before this frame's step. A tolerance is needed because steps
    // of 5 pixels and slow turning would rarely land exactly on the point.
    if (std::fabs(ex) + std::fabs(ey) < 25) {
        waypoint = (waypoint + 1) % 5;
    }
    flap.advance();
    surface = classicGame().chickenBossChain->getSurf(flap.value);
    x = posX;
    y = posY;
    Sprite::process();
    if (globalRandom.nextBounded(10) == 0) {
        layEgg();
    }
}

void Boss::hit(std::int32_t playerIndex, std::int32_t damage) {
    // Once the hit points are used up this guard keeps die from running twice.
    if (hitPoints <= 0 || delay >= 1) {
        return;
    }
    hitPoints -= damage;
    // The knock upwards touches only y, so the next frame restores it from posY and the flight
    // path is not disturbed.
    y -= 5;
    playSoundPanned(classicGame().sndChickenBoss, static_cast<std::int32_t>(x));
    addScore(playerIndex, 250);
    if (gameController().highDetail != 0) {
        for (int i = 0; i < 2; ++i) {
            addTo(gameController().featherLayer, new Feather(x, y));
        }
    }
    if (hitPoints < 1) {
        die(playerIndex);
    }
}

void Boss::die(std::int32_t playerIndex) {
    GameController& controller = gameController();
    playSoundCentred(classicGame().sndExplosion);
    // The background counts this down by one per frame with alternating sign, so the jolt lasts 20
    // frames.
    controller.background.shake = 20;
    for (int i = 0; i < 20; ++i) {
        // Minus 50 below, the offsets run from -50 to 49, which scatters the legs around the
        // boss's position.
        const std::int32_t dx = globalRandom.nextBounded(100);
        const std::int32_t dy = globalRandom.nextBounded(100);
        addTo(controller.legLayer, new ChickenLeg(x + dx - 50, y + dy - 50));
    }
    for (int i = 0; i < 10; ++i) {
        const std::int32_t dx = globalRandom.nextBounded(100);
        const std::int32_t dy = globalRandom.nextBounded(100);
        addTo(controller.explosionLayer, new Smoke(static_cast<std::int32_t>(x + dx - 50),
                                                   static_cast<std::int32_t>(y + dy - 50), 50, 1024, 0, 256));
    }
    addTo(controller.explosionLayer,
          new Explosion(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), 200, 1280, 0, 256));
    addScore(playerIndex, (currentSystem() + 10) * 1000);
    pendingDelete = 1;
    WaveController& wave = waveController();
    // One chance in five, and only if no enemy of this wave has dropped a bonus yet.
    if (wave.bonusDropped == 0 && globalRandom.nextBounded(5) == 0) {
        addTo(controller.bonusLayer, new Bonus(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)));
        wave.bonusDropped = 1;
    }
    if (controller.highDetail != 0) {
        for (int i = 0; i < 20; ++i) {
            addTo(controller.featherLayer, new Feather(x, y));
        }
    }
}

void Boss::touchPlayer(std::int32_t playerIndex) {
    if (Player* player = gameController().players[playerIndex]) {
        player->die();
    }
}
