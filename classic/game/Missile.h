#pragma once

#include <cstdint>

#include "classic/engine/Sprite.h"

namespace classic {

// A player's missile: heads for the point (320, 200), speeding up and trailing smoke, and
// detonates once above y 200, hitting every enemy of the wave.
class Missile : public Sprite {
public:
    Missile(DisplayContext* display, int owner, int x, int y);

    void process() override;

    double posX;
    double posY;
    double speed = 0;
    std::int32_t owner;
    std::int32_t direction;

private:
    void detonate();
};

} // namespace classic
