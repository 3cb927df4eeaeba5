/*
 * Moves one feather per frame from its own fractional position, which is cut to whole pixels just
 * before the sprite draws, so that slow drift is not lost to rounding.
 */
#include "classic/game/Feather.h"

#include <cmath>
#include <cstdlib>

#include "classic/engine/SurfaceChain.h"
#include "classic/game/GameAccess.h"

namespace classic {

namespace {

// Friction of half a pixel a frame towards rest.
void slowDown(double& v) {
    // Speeds start as whole numbers from -10 to 9, so half steps land exactly on 0 and stay there.
    if (v > 0)
        v -= 0.5;
    if (v < 0)
        v += 0.5;
}

} // namespace

Feather::Feather(DisplayContext* display, double startX, double startY)
    : Sprite(display, static_cast<int>(startX), static_cast<int>(startY), nullptr), posX(startX), posY(startY) {
    flutter.init(0, 15, -1, 0);
    surface = form().featherChain->getSurf(0);
    // Lives 50 to 99 frames.
    lifetime = std::rand() % 50 + 50;
    velX = std::rand() % 20 - 10;
    velY = std::rand() % 20 - 10;
}

void Feather::process() {
    flutter.advance();
    slowDown(velX);
    slowDown(velY);
    posX += velX;
    posY += velY + 2;
    x = static_cast<int>(std::trunc(posX));
    y = static_cast<int>(std::trunc(posY));
    surface = form().featherChain->getSurf(flutter.value / 2);
    Sprite::process();
    if (--lifetime < 1)
        dead = 1;
}

} // namespace classic
