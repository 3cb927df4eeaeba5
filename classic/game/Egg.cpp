#include "classic/game/Egg.h"

#include "classic/engine/SurfaceChain.h"
#include "classic/game/GameAccess.h"

namespace classic {

Egg::Egg(DisplayContext* display, int startX, int startY, int speed)
    : Sprite(display, startX, startY, nullptr), fallSpeed(speed) {
    surface = form().eggChain->getSurf(0);
}

void Egg::process() {
    // Drawn before it moves: the frame in which it lands still shows it falling.
    Sprite::process();
    if (splat != 0) {
        if (++splat >= 50)
            dead = 1;
        return;
    }
    y += fallSpeed;
    if (y > 450) {
        form().playSound(form().sndFx11, x);
        surface = form().eggChain->getSurf(1);
        splat = 1;
    }
}

} // namespace classic
