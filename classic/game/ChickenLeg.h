#pragma once

#include <cstdint>

#include "classic/engine/Sprite.h"

namespace classic {

// Leg thrown out by a dead chicken: it tumbles and bounces on the ground line (y 460) until it
// comes to rest, then disappears after 10 to 59 frames if no player has eaten it.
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
