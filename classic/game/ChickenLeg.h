#pragma once

#include <cstdint>

#include "classic/engine/Sprite.h"

namespace classic {

// A chicken leg thrown out of a dead chicken: tumbles, bounces on the ground line at y 460 until
// it lies still, and vanishes 10 to 59 frames later unless a player eats it.
class ChickenLeg : public Sprite {
public:
    ChickenLeg(DisplayContext* display, double x, double y);

    void process() override;

    double posX;
    double posY;
    double velX = 0;
    double velY = 0;
    std::int32_t spinAngle = 0;
    std::int32_t spinSpeed = 0;
    std::int32_t restTime = 0;
};

} // namespace classic
