#pragma once
// A gift box dropped by a dead enemy: spins from a random phase while it
// falls; a fighter that catches it gains a weapon level.

#include <cstdint>

#include "game/classic/Sprite.h"

class Bonus : public Sprite {
public:
    Bonus(std::int32_t x, std::int32_t y);

    void process() override;

    std::int32_t fallSpeed = 0;
};
