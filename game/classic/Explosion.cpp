/*
 * Leaves throwing and moving to the shared particle routines and supplies only the frame of each
 * spark.
 */
#include "game/classic/Explosion.h"

#include "game/classic/ClassicGameState.h"
#include "game/classic/Directions.h"
#include "game/classic/SurfaceChain.h"

Explosion::Explosion(std::int32_t x, std::int32_t y, std::int32_t count, std::int32_t maxSpeed,
                     std::int32_t direction, std::int32_t spread) {
    // The parameter hides the member, which takes the number throwParticles returns, not the one
    // asked for.
    this->count = throwParticles(particles, x, y, count, maxSpeed, direction, spread);
}

// Energy 600 flying right gives 64 / 8 + 32 * (424 / 256) = 8 + 32 = frame 40. An e of 0 would
// give row 4, past the last row.
std::int32_t Explosion::sparkFrame(std::int32_t e, double velX, double velY) {
    // Row 0 for the strongest sparks (the negative quotient of e > 1024 rounds to 0).
    return directionOf(velX, velY) / 8 + 32 * ((1024 - e) / 256);
}

void Explosion::process() {
    const auto spark = [](std::int32_t e, const Particle& p) {
        return classicGame().sparcChain->getSurf(sparkFrame(e, p.velX, p.velY));
    };
    if (!processParticles(particles, count, gravity != 0, spark)) {
        pendingDelete = 1;
    }
}
