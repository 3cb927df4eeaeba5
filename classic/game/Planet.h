#pragma once

#include <cstdint>

#include "classic/game/Enemy.h"

namespace classic {

// The planet of the planet stage: glides down to rest, soaks up shots, and sinks away once it is
// the last enemy of the wave.
class Planet : public Enemy {
public:
    Planet(DisplayContext* display, int x, int restY);

    void process() override;

    std::int32_t restY;
};

} // namespace classic
