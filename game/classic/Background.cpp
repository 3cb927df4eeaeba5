/*
 * Eases the scroll speed one step per frame towards its target and draws the sky at the wrapped
 * offset.
 */
#include "game/classic/Background.h"

#include "game/classic/ClassicGameState.h"
#include "game/classic/Surface.h"

void Background::process() {
    if (speed < targetSpeed) {
        speed += 1;
    } else if (speed > targetSpeed) {
        speed -= 1;
    }
    scroll += speed + shake;
    if (shake != 0) {
        // 10, -9, 8, -7, ... 2, -1, 0.
        shake = shake > 0 ? 1 - shake : -shake - 1;
        classicGame().scrollY = shake != 0 ? -shake : 0.0;
    }
    if (scroll < 0) {
        scroll += 480;
    }
    if (scroll > 479) {
        scroll -= 480;
    }
    Surface* sky = classicGame().skySurface;
    sky->draw(0, -scroll);
    // At scroll 100 the first copy starts at -100 and this one fills the rest.
    if (scroll > 0) {
        sky->draw(0, sky->height - scroll);
    }
}
