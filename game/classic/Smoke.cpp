#include "game/classic/Smoke.h"

#include "game/classic/ClassicGameState.h"
#include "game/classic/Sprite.h"
#include "game/classic/SurfaceChain.h"

Smoke::Smoke(std::int32_t x, std::int32_t y, std::int32_t count, std::int32_t maxSpeed, std::int32_t direction,
             std::int32_t spread) {
    this->count = throwParticles(particles, x, y, count, maxSpeed, direction, spread);
}

std::int32_t Smoke::puffFrame(std::int32_t e) { return 20 - e * 20 / 1280; }

void Smoke::process() {
    Sprite puff;
    bool alive = false;
    for (std::int32_t i = 0; i < count; ++i) {
        Particle& p = particles[i];
        if (p.energy <= 0) {
            continue;
        }
        alive = true;
        const std::int32_t e = flyParticle(p, gravity != 0);
        puff.x = p.posX;
        puff.y = p.posY;
        puff.surface = classicGame().smokeChain->getSurf(puffFrame(e));
        puff.process();
    }
    if (!alive) {
        pendingDelete = 1;
    }
}
