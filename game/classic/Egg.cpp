/*
 * Uses splat as both switch and clock: at 0 the egg falls, above 0 it counts the frames until
 * deletion.
 */
#include "game/classic/Egg.h"

#include "game/classic/ClassicGameState.h"
#include "game/classic/ClassicSound.h"
#include "game/classic/SurfaceChain.h"

Egg::Egg(std::int32_t x, std::int32_t y, std::int32_t fallSpeed) : Sprite(nullptr, x, y), fallSpeed(fallSpeed) {
    surface = classicGame().eggChain->getSurf(0);
}

void Egg::process() {
    // Drawn where it was; a landing shows its splash from the next frame.
    Sprite::process();
    if (splat != 0) {
        splat += 1;
        if (splat == 50) {
            pendingDelete = 1;
        }
        // A landed egg must not reach the fall below, or it would sink on and replay its splash
        // sound.
        return;
    }
    y += fallSpeed;
    if (y > 450) {
        playSoundPanned(classicGame().sndEggSplat, static_cast<std::int32_t>(x));
        surface = classicGame().eggChain->getSurf(1);
        splat = 1;
    }
}
