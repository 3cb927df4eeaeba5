/*
 * Fills a caller's particle array with a burst, then moves and draws it once per call. Energy
 * links the two steps: it starts as the launch speed, so faster particles also live longer, and
 * spent entries stay in the array but are skipped.
 */
#include "game/classic/Particle.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/Pcg32.h"
#include "game/classic/Directions.h"
#include "game/classic/Sprite.h"

std::int32_t throwParticles(Particle* particles, std::int32_t x, std::int32_t y, std::int32_t count,
                            std::int32_t maxSpeed, std::int32_t direction, std::int32_t spread) {
    count = std::clamp(count, 0, kMaxParticles);
    for (std::int32_t i = 0; i < count; ++i) {
        Particle& p = particles[i];
        p.posX = x;
        p.posY = y;
        const std::int32_t d = globalRandom.nextBounded(spread) - spread / 2;
        // With a direction of 0 to 255 and a spread of at most 256, a single correction brings the
        // heading back into the direction tables' range.
        std::int32_t heading = direction + d;
        if (heading < 0) {
            heading += 256;
        } else if (heading >= 256) {
            heading -= 256;
        }
        auto s = globalRandom.nextBounded(maxSpeed - 1) + 1;
        // A full circle has no edge to slow towards, and a spread below 2 would divide by zero.
        // With spread 32, an offset of -8 halves the speed, and -16 leaves no energy at all.
        if (spread != 256 && spread / 2 != 0) {
            s = static_cast<std::int32_t>((1.0 - std::abs(d) / static_cast<double>(spread / 2)) * s);
        }
        p.energy = s;
        p.velX = s * dirX[heading];
        p.velY = s * dirY[heading];
    }
    return count;
}

bool processParticles(Particle* particles, std::int32_t count, bool gravity,
                      Surface* (*frameOf)(std::int32_t energy, const Particle& particle)) {
    Sprite drawing;
    bool alive = false;
    for (std::int32_t i = 0; i < count; ++i) {
        Particle& p = particles[i];
        if (p.energy <= 0) {
            continue;
        }
        alive = true;
        p.posX += p.velX / 256;
        p.posY += p.velY / 256;
        // Gravity is added after the move, so it first affects the next frame.
        if (gravity) {
            p.velY += 16;
        }
        const std::int32_t before = p.energy;
        p.energy -= 32;
        drawing.x = p.posX;
        drawing.y = p.posY;
        drawing.surface = frameOf(before, p);
        drawing.process();
    }
    return alive;
}
