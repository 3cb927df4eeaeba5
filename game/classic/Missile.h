#pragma once
// A player's missile: launched towards the middle of the play field, it
// speeds up, trails smoke and detonates once it passes y 200, hitting every
// enemy of the wave.

#include <cstdint>

#include "game/classic/Sprite.h"

class Missile : public Sprite {
public:
    Missile(std::int32_t owner, std::int32_t x, std::int32_t y);

    void process() override;

    double posX = 0.0;
    double posY = 0.0;
    double speed = 0.0;
    std::int32_t owner = 0;
    std::int32_t direction = 0;

private:
    void detonate();
};
