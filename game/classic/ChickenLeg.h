#pragma once
// Roast leg dropped by a dead chicken. It tumbles off at a random angle,
// falls, and each bounce on the ground line (y 460) halves its speed; once at
// rest it lasts 10 to 59 more frames unless a player eats it first.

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
