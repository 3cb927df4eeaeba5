/*
 * Gives the box a random spin phase and a fall of 2 to 6 pixels per frame, and removes it below
 * 500.
 */
#include "game/classic/Bonus.h"

#include "engine/core/Pcg32.h"
#include "game/classic/ClassicGameState.h"
#include "game/classic/SurfaceChain.h"

Bonus::Bonus(std::int32_t x, std::int32_t y) : Sprite(nullptr, x, y) {
    surface = classicGame().giftboxChain->getSurf(globalRandom.nextBounded(32));
    fallSpeed = globalRandom.nextBounded(5) + 2;
}

void Bonus::process() {
    y += fallSpeed;
    if (y > 500) {
        pendingDelete = 1;
    }
    Sprite::process();
}
