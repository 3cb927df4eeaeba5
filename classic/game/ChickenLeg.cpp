/*
 * Throws a leg in a random direction, lets it fall and bounce, and removes it after a rest. A
 * restTime of 0 means that it is not resting yet.
 */
#include "classic/game/ChickenLeg.h"

#include <cmath>
#include <cstdlib>

#include "classic/engine/SurfaceChain.h"
#include "classic/game/Direction.h"
#include "classic/game/GameAccess.h"

namespace classic {

ChickenLeg::ChickenLeg(DisplayContext* display, double startX, double startY)
    : Sprite(display, static_cast<int>(startX), static_cast<int>(startY), nullptr), posX(startX), posY(startY) {
    const int d = std::rand() % 256;
    const int s = std::rand() % 10;
    velX = s * dirX[d];
    velY = s * dirY[d];
    spinAngle = std::rand() % 256;
    spinSpeed = std::rand() % 64 - 32;
    surface = form().chickenlegChain->getSurf(0);
}

void ChickenLeg::process() {
    // Counted before the landing code below, so a new rest time starts running in the next frame.
    if (restTime > 0 && --restTime == 0)
        dead = 1;
    posY += velY;
    posX += velX;
    if (posY <= 460) {
        velY += 0.5;
    } else if (std::fabs(velY) < 1) {
        velX = velY = 0;
        spinSpeed = 0;
        if (restTime == 0)
            restTime = std::rand() % 50 + 10;
    } else {
        // A fall at 8 becomes a rise at 4. The absolute value keeps a leg still below the line
        // rising instead of turning it down again.
        velY = -std::fabs(velY * 0.5);
    }
    spinAngle = (((spinAngle + spinSpeed) % 256) + 256) % 256;
    x = static_cast<int>(std::trunc(posX));
    y = static_cast<int>(std::trunc(posY));
    surface = form().chickenlegChain->getSurf(spinAngle / 8);
    Sprite::process();
}

} // namespace classic
