/*
 * Skips delay calls, then runs the base sprite and counts lifetime down afterwards, so a lifetime
 * of 0 or 1 gives one frame.
 */
#include "classic/DelaySprite.h"

namespace classic {

void DelaySprite::process() {
    if (delay > 0) {
        --delay;
        return;
    }
    Sprite::process();
    if (--lifetime <= 0)
        dead = 1;
}

} // namespace classic
