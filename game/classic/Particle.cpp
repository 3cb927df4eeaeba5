#include "game/classic/Particle.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/Pcg32.h"
#include "game/classic/Directions.h"

std::int32_t throwParticles(Particle* particles, std::int32_t x, std::int32_t y, std::int32_t count,
                            std::int32_t maxSpeed, std::int32_t direction, std::int32_t spread) {
    count = std::clamp(count, 0, kMaxParticles);
    for (std::int32_t i = 0; i < count; ++i) {
        Particle& p = particles[i];
        p.posX = x;
        p.posY = y;
        const std::int32_t d = globalRandom.nextBounded(spread) - spread / 2;
        std::int32_t heading = direction + d;
        if (heading < 0) {
            heading += 256;
        } else if (heading >= 256) {
            heading -= 256;
        }
        auto s = globalRandom.nextBounded(maxSpeed - 1) + 1;
        if (spread != 256 && spread / 2 != 0) {
            s = static_cast<std::int32_t>((1.0 - std::abs(d) / static_cast<double>(spread / 2)) * s);
        }
        p.energy = s;
        p.velX = s * dirX[heading];
        p.velY = s * dirY[heading];
    }
    return count;
}

std::int32_t flyParticle(Particle& particle, bool gravity) {
    particle.posX += particle.velX / 256;
    particle.posY += particle.velY / 256;
    if (gravity) {
        particle.velY += 16;
    }
    const std::int32_t before = particle.energy;
    particle.energy -= 32;
    return before;
}
