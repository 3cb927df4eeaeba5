#pragma once
// A burst of sparks: particles thrown out in a cone that fly with gravity,
// each drawn as a spark streaking along its flight direction and fading
// through four ages as its energy runs down. Deletes itself once all are spent.

#include <cstdint>

#include "game/classic/ClassicObject.h"
#include "game/classic/Particle.h"

class Explosion : public ClassicObject {
public:
    Explosion(std::int32_t x, std::int32_t y, std::int32_t count, std::int32_t maxSpeed, std::int32_t direction,
              std::int32_t spread);

    void process() override;
    // The spark frame of a particle that had energy e: its flight direction in
    // 32 steps, in one of four rows by age.
    static std::int32_t sparkFrame(std::int32_t e, double velX, double velY);

    std::uint8_t gravity = 1;
    std::int32_t count = 0;
    Particle particles[kMaxParticles];
};
