#pragma once
// The planet of the planet stage: glides down to rest, absorbs the shots
// that reach it without harm, and sinks away once it is the last enemy.

#include <cstdint>

#include "game/classic/Enemy.h"

class Planet : public Enemy {
public:
    Planet(std::int32_t x, std::int32_t restY);

    void process() override;

    std::int32_t restY = 200;
};
