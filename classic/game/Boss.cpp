/*
 * Steers the boss round a closed loop of waypoints, animates it, lays eggs at random and handles
 * its damage and death. Each frame steer moves the double position, which process then copies into
 * x and y before Sprite::process runs. When hit uses up the last hit points it calls die, which
 * fills the GameController layers with debris, gives the points and sets dead.
 */
#include "classic/game/Boss.h"

#include <cmath>
#include <cstdlib>

#include "classic/engine/Sound.h"
#include "classic/engine/SurfaceChain.h"
#include "classic/game/Background.h"
#include "classic/game/Bonus.h"
#include "classic/game/ChickenLeg.h"
#include "classic/game/Direction.h"
#include "classic/game/Egg.h"
#include "classic/game/Explosion.h"
#include "classic/game/Feather.h"
#include "classic/game/GameAccess.h"
#include "classic/game/GameController.h"
#include "classic/game/Player.h"
#include "classic/game/Smoke.h"
#include "classic/game/TruncInt.h"
#include "classic/game/WaveController.h"

namespace classic {

// Indexed by path, then by waypoint; both must stay within 0 to 4.
const Boss::Waypoint Boss::paths[5][5] = {
    {{320, 200}, {540, 200}, {100, 200}, {440, 200}, {200, 200}},
    {{320, 200}, {540, 200}, {100, 200}, {320, 200}, {320, 400}},
    {{320, 100}, {540, 250}, {320, 400}, {100, 250}, {320, 100}},
    {{320, 200}, {100, 100}, {100, 400}, {540, 100}, {540, 400}},
    {{100, 100}, {200, 400}, {320, 100}, {440, 400}, {540, 100}},
};

Boss::Boss(DisplayContext* display, int bossPath) : Enemy(display, 0), path(bossPath) {
    flap.init(0, 9, -1, 0);
    posX = std::rand() % 640;
    posY = -100;
    x = truncInt(posX);
    y = truncInt(posY);
    surface = form().chickenBossChain->getSurf(0);
    // 40 hit points in system 0, 70 in system 3.
    hitPoints = (currentSystem() + 4) * 10;
}

void Boss::steer() {
    const Waypoint target = paths[path][waypoint];
    const double ex = posX - target.x, ey = posY - target.y;
    // ex and ey run from the target to the boss, so they are negated to get the direction towards
    // the target.
    int d = directionOf(-ex, -ey);
    const int h = heading;
    // Turn through the shorter side of the circle.
    if (h - d >= 129)
        d += 256;
    if (h - d < -128)
        d -= 256;
    // Heading 250 with target 10 has d raised to 266, so 26.6 + 225 = 251.6 gives 251, a turn up
    // through 0. The dropped fraction means that a small clockwise difference changes nothing:
    // heading 100 with target 105 gives 100.5 and stays 100.
    heading = ((truncInt(d * 0.1 + h * 0.9) % 256) + 256) % 256;
    posX += dirX[heading] * 5;
    posY += dirY[heading] * 5;
    // The distance is the one before this frame's step. The tolerance is needed because steps of 5
    // pixels and slow turns would rarely land exactly on the waypoint.
    if (std::fabs(ex) + std::fabs(ey) < 25)
        waypoint = (waypoint + 1) % 5;
}

void Boss::layEgg() {
    // Fall speeds run from 2 to 6 in system 0, and the upper end rises by one with each system.
    const int speed = std::rand() % (currentSystem() + 5) + 2;
    const int offsetY = std::rand() % 50;
    const int offsetX = std::rand() % 100;
    addTo(&GameController::eggLayer, new Egg(display, x + offsetX - 50, y + offsetY, speed));
    form().playSound(form().sndFx110, x);
}

void Boss::process() {
    steer();
    flap.advance();
    surface = form().chickenBossChain->getSurf(flap.value);
    x = truncInt(posX);
    y = truncInt(posY);
    Sprite::process();
    if (std::rand() % 10 == 0)
        layEgg();
}

void Boss::hit(int playerIndex, int damage) {
    if (hitPoints <= 0 || delay >= 1)
        return;
    hitPoints -= damage;
    y -= 5; // a visual kick; the next frame recomputes y from the path
    form().playSound(form().sndRdfx31Boss, x);
    givePoints(playerIndex, 250);
    if (highDetailOn())
        for (int i = 0; i < 2; ++i)
            addTo(&GameController::featherLayer, new Feather(display, x, y));
    if (hitPoints < 1)
        die(playerIndex);
}

// Runs once per boss, since hit returns early when no hit points are left.
void Boss::die(int playerIndex) {
    // Restarted without a pan of its own: it keeps the pan of its last panned play.
    form().sndFx113->playOnce();
    // Background::process turns 20 into -19, 18, -17 and so on down to 0, so the rocking lasts 20
    // frames.
    if (GameController* g = game())
        g->background->shake = 20;
    for (int i = 0; i < 20; ++i) {
        const int legX = x + std::rand() % 100 - 50;
        const int legY = y + std::rand() % 100 - 50;
        addTo(&GameController::legLayer, new ChickenLeg(display, legX, legY));
    }
    for (int i = 0; i < 10; ++i) {
        const int cloudX = x + std::rand() % 100 - 50;
        const int cloudY = y + std::rand() % 100 - 50;
        addTo(&GameController::explosionLayer, new Smoke(display, cloudX, cloudY, 50, 1024, 0, 256, 1));
    }
    addTo(&GameController::explosionLayer, new Explosion(display, x, y, 200, 1280, 0, 256, 1));
    // Comes on top of the 250 points that hit gave for the same shot; system 2 gives 12000.
    givePoints(playerIndex, (currentSystem() + 10) * 1000);
    dead = 1;
    WaveController* wave = currentWave();
    if (wave != nullptr && !wave->bonusDropped && std::rand() % 5 == 0) {
        addTo(&GameController::bonusLayer, new Bonus(display, x, y));
        wave->bonusDropped = 1;
    }
    if (highDetailOn())
        for (int i = 0; i < 20; ++i)
            addTo(&GameController::featherLayer, new Feather(display, x, y));
}

// Only the player suffers; the boss loses no hit points by the contact.
void Boss::touchPlayer(int playerIndex) {
    if (GameController* g = game(); g != nullptr && g->players[playerIndex] != nullptr)
        g->players[playerIndex]->die();
}

} // namespace classic
