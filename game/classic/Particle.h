#pragma once
// One particle of an explosion or a smoke cloud, and the two steps both kinds
// share: throwing a burst out in a cone, and one frame of flight.

#include <cstdint>

class Surface;

struct Particle {
    // Velocities in 1/256 pixel per frame.
    double posX = 0.0;
    double posY = 0.0;
    double velX = 0.0;
    double velY = 0.0;
    // Speed at birth and the life left; spent at 0 or below.
    std::int32_t energy = 0;
};

inline constexpr std::int32_t kMaxParticles = 250;

// Throws count particles (clamped to 0..250, which the caller keeps) from
// (x, y) in the cone of `spread` direction steps around `direction`; towards
// the cone's edges they are slower. Draws random(spread), then
// random(maxSpeed - 1), particle by particle.
std::int32_t throwParticles(Particle* particles, std::int32_t x, std::int32_t y, std::int32_t count,
                            std::int32_t maxSpeed, std::int32_t direction, std::int32_t spread);
// One frame of every particle that has energy left: it flies (gravity when
// set, 32 energy spent) and is drawn through one sprite with the frame that
// frameOf picks from the energy it had before the step and its new state.
// False when no particle had energy left.
bool processParticles(Particle* particles, std::int32_t count, bool gravity,
                      Surface* (*frameOf)(std::int32_t energy, const Particle& particle));
