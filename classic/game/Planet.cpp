#include "classic/game/Planet.h"

#include <cmath>

#include "classic/game/GameAccess.h"
#include "classic/game/WaveController.h"

namespace classic {

Planet::Planet(DisplayContext* display, int startX, int rest) : Enemy(display, 0), restY(rest) {
    x = startX;
    y = -100;
    surface = form().earthSurface;
}

void Planet::process() {
    // Truncating the glide on whole pixels stops it short of restY (191 for 200).
    y = static_cast<int>(std::trunc(y * 0.9 + restY * 0.1));
    Sprite::process();
    const WaveController* wave = currentWave();
    if (wave != nullptr && wave->children.head == this && wave->children.tail == this)
        restY = 600;
    if (y > 580)
        dead = 1;
}

} // namespace classic
