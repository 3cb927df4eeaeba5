#pragma once
// A cloud of smoke puffs: the particles of an explosion, drawn as puffs that
// grow and fade as their energy runs down. Deletes itself once all are spent.

#include <cstdint>

#include "game/classic/ClassicObject.h"
#include "game/classic/Particle.h"

class Smoke : public ClassicObject {
public:
    Smoke(std::int32_t x, std::int32_t y, std::int32_t count, std::int32_t maxSpeed, std::int32_t direction,
          std::int32_t spread);

    void process() override;
    // The puff frame of a particle that had energy e: 1 at the highest energy, 20 for the weakest.
    static std::int32_t puffFrame(std::int32_t e);

    std::uint8_t gravity = 1;
    std::int32_t count = 0;
    Particle particles[kMaxParticles];
};
