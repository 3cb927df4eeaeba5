/*
 * Throws its particles once on construction, then moves and draws them each frame until none is
 * left.
 */
#include "game/classic/Smoke.h"

#include "game/classic/ClassicGameState.h"
#include "game/classic/SurfaceChain.h"

Smoke::Smoke(std::int32_t x, std::int32_t y, std::int32_t count, std::int32_t maxSpeed, std::int32_t direction,
             std::int32_t spread) {
    this->count = throwParticles(particles, x, y, count, maxSpeed, direction, spread);
}

// Integer division makes the steps: e = 1279 gives 20 - 19 = 1, 640 gives 10, and below 64 gives
// 20.
std::int32_t Smoke::puffFrame(std::int32_t e) { return 20 - e * 20 / 1280; }

void Smoke::process() {
    const auto puff = [](std::int32_t e, const Particle&) { return classicGame().smokeChain->getSurf(puffFrame(e)); };
    if (!processParticles(particles, count, gravity != 0, puff)) {
        pendingDelete = 1;
    }
}
