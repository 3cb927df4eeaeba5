/*
 * Flies a rock in a straight line at constant velocity until it leaves the play area or is shot.
 * The constructor fixes the velocity, process advances the double position and truncates it into x
 * and y, and hit turns the loss of the last hit point into a blast, points and perhaps a gift box.
 * Both only set dead.
 */
#include "classic/game/Asteroid.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "classic/engine/SurfaceChain.h"
#include "classic/game/Bonus.h"
#include "classic/game/Direction.h"
#include "classic/game/Explosion.h"
#include "classic/game/GameAccess.h"
#include "classic/game/GameController.h"
#include "classic/game/Player.h"
#include "classic/game/Smoke.h"
#include "classic/game/WaveController.h"

namespace classic {

Asteroid::Asteroid(DisplayContext* display, int startX, int startY, int heading, int kind, int isSmall,
                   int minSpeed, int speedRange)
    : Enemy(display, 0), posX(startX), posY(startY), direction(heading), material(kind), small(isSmall) {
    // speedRange must not be 0; a minimum of 3 with a range of 5 gives speeds 3 to 7.
    speed = std::rand() % speedRange + minSpeed;
    velX = speed * dirX[direction & 255];
    velY = speed * dirY[direction & 255];
    TForm1& f = form();
    SurfaceChain* chain = material == rock ? (small ? f.asteroidSmallRockChain : f.asteroidBigRockChain)
                                           : (small ? f.asteroidSmallFireChain : f.asteroidBigFireChain);
    // The chains loop, so each rock spins from its own phase.
    surface = chain->getSurf(std::rand() % 32);
    hitPoints = small && currentSystem() == 0 ? 5 : 10;
    x = startX;
    y = startY;
}

void Asteroid::process() {
    // Taken before the wrap below, so it can pass 255: direction 200 gives 328.
    const int backwards = direction + 128;
    direction = ((direction % 256) + 256) % 256;
    posX += velX;
    posY += velY;
    // Above and at the sides only outward movement counts, so a rock may start off the screen and
    // fly in.
    if (posY > 500 || (posY < -40 && velY < 0) || (posX < -40 && velX < 0) || (posX > 680 && velX > 0))
        dead = 1;
    x = static_cast<int>(std::trunc(posX));
    y = static_cast<int>(std::trunc(posY));
    if (highDetailOn() && isOnScreen()) {
        // Integer division makes steps: speed 7 gives 256, while speed 20 would give 1280 and is
        // held at 1279.
        const int trailSpeed = std::clamp((speed / 4) * 256, 0, 1279);
        if (material == rock)
            addTo(&GameController::trailLayer, new Smoke(display, x, y, 10, trailSpeed, backwards, 128, 1));
        else
            addTo(&GameController::trailLayer, new Explosion(display, x, y, 10, trailSpeed, backwards, 128, 1));
    }
    Sprite::process();
}

void Asteroid::hit(int playerIndex, int damage) {
    if (hitPoints < 1)
        return;
    hitPoints -= damage;
    if (hitPoints > 0)
        return;
    form().playSound(form().sndCannonfire, x);
    addTo(&GameController::explosionLayer, new Explosion(display, x, y, 50, small ? 768 : 1280, 0, 256, 1));
    WaveController* wave = currentWave();
    // The wave's flag is shared by its enemies, so these drops yield one gift box per wave.
    if (wave != nullptr && !wave->bonusDropped && std::rand() % 30 == 0) {
        addTo(&GameController::bonusLayer, new Bonus(display, x, y));
        wave->bonusDropped = 1;
    }
    // A velocity of (2.5, 4.2) sums to 6.7, truncated to 6, and scores 900.
    givePoints(playerIndex, (static_cast<int>(std::trunc(velX + velY)) + 3) * 100);
    dead = 1;
}

void Asteroid::touchPlayer(int playerIndex) {
    if (GameController* g = game(); g != nullptr && g->players[playerIndex] != nullptr)
        g->players[playerIndex]->die();
}

} // namespace classic
