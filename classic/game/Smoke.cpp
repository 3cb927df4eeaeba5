/*
 * Throws a particle burst once at construction, then flies it each frame with a picture picked by
 * particle energy.
 */
#include "classic/game/Smoke.h"

#include "classic/engine/SurfaceChain.h"
#include "classic/game/GameAccess.h"

namespace classic {

Smoke::Smoke(DisplayContext* display, int x, int y, int count, int maxSpeed, int direction, int spread,
             std::uint8_t gravity)
    : VekBase(display) {
    burst.throwOut(x, y, count, maxSpeed, direction, spread, gravity);
}

// The division drops the fraction: energy 640 gives 20 - 10 = 10, and anything from 0 to 63 gives
// 20.
int Smoke::frameIndex(int energy) { return 20 - energy * 20 / 1280; }

void Smoke::process() {
    SurfaceChain* puffs = form().smokeChain;
    const bool alive = burst.fly(display, [puffs](const ParticleBurst::Particle&, int energy) {
        return puffs->getSurf(frameIndex(energy));
    });
    if (!alive)
        dead = 1;
}

} // namespace classic
