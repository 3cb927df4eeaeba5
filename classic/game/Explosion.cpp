/*
 * Turns a ParticleBurst into a drawn object: the constructor throws all the sparks at once, and
 * each frame moves them and picks their pictures from the shared spark chain.
 */
#include "classic/game/Explosion.h"

#include "classic/engine/SurfaceChain.h"
#include "classic/game/Direction.h"
#include "classic/game/GameAccess.h"

namespace classic {

Explosion::Explosion(DisplayContext* display, int x, int y, int count, int maxSpeed, int direction, int spread,
                     std::uint8_t gravity)
    : VekBase(display) {
    burst.throwOut(x, y, count, maxSpeed, direction, spread, gravity);
}

int Explosion::frameIndex(double velX, double velY, int energy) {
    // Row 0 for the strongest sparks (the quotient of a negative number truncates to 0).
    const int direction = directionOf(velX, velY) / 8;
    // Energy 500 gives (1024 - 500) / 256 = row 2, so direction 5 takes frame 5 + 32 * 2 = 69.
    const int age = (1024 - energy) / 256;
    return direction + 32 * age;
}

void Explosion::process() {
    SurfaceChain* sparks = form().sparcChain;
    const bool alive = burst.fly(display, [sparks](const ParticleBurst::Particle& p, int energy) {
        return sparks->getSurf(frameIndex(p.velX, p.velY, energy));
    });
    if (!alive)
        dead = 1;
}

} // namespace classic
