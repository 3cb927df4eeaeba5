/*
 * Throws the leg off with a random speed and spin, then moves it each frame, bounces it on the
 * ground line and picks the chain frame from its spin angle. The position is kept in doubles and
 * copied to the sprite's x and y just before drawing.
 */
#include "game/classic/ChickenLeg.h"

#include <cmath>

#include "engine/core/Pcg32.h"
#include "game/classic/ClassicGameState.h"
#include "game/classic/Directions.h"
#include "game/classic/SurfaceChain.h"

ChickenLeg::ChickenLeg(double x, double y) : posX(x), posY(y) {
    const std::int32_t d = globalRandom.nextBounded(256);
    const std::int32_t s = globalRandom.nextBounded(10);
    velX = s * dirX[d];
    velY = s * dirY[d];
    spinAngle = globalRandom.nextBounded(256);
    spinSpeed = globalRandom.nextBounded(64) - 32;
    surface = classicGame().chickenLegChain->getSurf(0);
}

void ChickenLeg::process() {
    if (restTime > 0) {
        restTime -= 1;
        if (restTime == 0) {
            pendingDelete = 1;
        }
    }
    posY += velY;
    posX += velX;
    if (posY <= 460) {
        velY += 0.5;
    } else if (std::fabs(velY) < 1) {
        velX = 0;
        velY = 0;
        spinSpeed = 0;
        // Without this test a leg at rest would draw a new count every frame.
        if (restTime == 0) {
            restTime = globalRandom.nextBounded(50) + 10;
        }
    } else {
        // Forced upwards whatever the sign, so a leg still below the line is not turned down
        // again: 8 becomes -4, then -2 if it has not yet cleared the line.
        velY = -std::fabs(velY * 0.5);
    }
    spinAngle = (spinAngle + spinSpeed) & 255;
    x = posX;
    y = posY;
    surface = classicGame().chickenLegChain->getSurf(spinAngle / 8);
    Sprite::process();
}
