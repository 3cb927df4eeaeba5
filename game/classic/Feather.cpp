/*
 * Drifts a feather at a random starting speed that is braked to nothing, and deletes it after 50
 * to 99 frames.
 */
#include "game/classic/Feather.h"

#include "engine/core/Pcg32.h"
#include "game/classic/ClassicGameState.h"
#include "game/classic/SurfaceChain.h"

namespace {

// Half a pixel per frame towards rest.
void brake(double& velocity) {
    // Starting speeds are whole numbers, so half steps end at exactly 0. A speed of 0.3 would
    // swing to -0.2 and back for ever.
    if (velocity > 0) {
        velocity -= 0.5;
    }
    if (velocity < 0) {
        velocity += 0.5;
    }
}

}  // namespace

Feather::Feather(double x, double y) : posX(x), posY(y) {
    flutter.init(0, 15, true);
    surface = classicGame().featherChain->getSurf(0);
    lifetime = globalRandom.nextBounded(50) + 50;
    velX = globalRandom.nextBounded(20) - 10;
    velY = globalRandom.nextBounded(20) - 10;
}

void Feather::process() {
    flutter.advance();
    brake(velX);
    brake(velY);
    posX += velX;
    // The sinking is added to the position, not to velY, so braking cannot wear it away.
    posY += velY + 2;
    x = posX;
    y = posY;
    surface = classicGame().featherChain->getSurf(flutter.value / 2);
    Sprite::process();
    lifetime -= 1;
    if (lifetime < 1) {
        pendingDelete = 1;
    }
}
