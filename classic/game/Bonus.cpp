#include "classic/game/Bonus.h"

#include <cstdlib>

#include "classic/engine/SurfaceChain.h"
#include "classic/game/GameAccess.h"

namespace classic {

Bonus::Bonus(DisplayContext* display, int startX, int startY) : Sprite(display, startX, startY, nullptr) {
    // The chain loops, so the box twinkles from a random phase.
    surface = form().giftboxChain->getSurf(std::rand() % 32);
    fallSpeed = std::rand() % 5 + 2;
}

void Bonus::process() {
    y += fallSpeed;
    if (y > 500)
        dead = 1;
    Sprite::process();
}

} // namespace classic
