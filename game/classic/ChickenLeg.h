#pragma once
// A roast chicken leg thrown out of a dead chicken: tumbles off in a random
// direction, falls, bounces on the ground line (y 460) with half its speed
// until it lies still, then vanishes 10 to 59 frames later unless eaten.

#include <cstdint>

#include "game/classic/Sprite.h"

class ChickenLeg : public Sprite {
public:
    ChickenLeg(double x, double y);

    void process() override;

    double posX = 0.0;
    double posY = 0.0;
    double velX = 0.0;
    double velY = 0.0;
    std::int32_t spinAngle = 0;
    std::int32_t spinSpeed = 0;
    std::int32_t restTime = 0;
};
