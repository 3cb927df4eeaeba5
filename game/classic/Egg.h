#pragma once
// An egg laid by a chicken or the boss: falls straight down, splashes on the
// ground line (y 450) and stays there for 49 frames. Fighters die of it.

#include <cstdint>

#include "game/classic/Sprite.h"

class Egg : public Sprite {
public:
    Egg(std::int32_t x, std::int32_t y, std::int32_t fallSpeed);

    void process() override;

    // Frames since landing; 0 while falling.
    std::int32_t splat = 0;
    std::int32_t fallSpeed = 0;
};
