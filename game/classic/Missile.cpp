/*
 * Flies a missile along a heading fixed at launch, adding smoke to the trail layer each frame.
 * Passing the height limit ends the flight: every enemy under the wave controller is hit in the
 * owner's name, and the missile marks itself for deletion.
 */
#include "game/classic/Missile.h"

#include "game/classic/Background.h"
#include "game/classic/ClassicLayers.h"
#include "game/classic/ClassicSound.h"
#include "game/classic/Directions.h"
#include "game/classic/Enemy.h"
#include "game/classic/Explosion.h"
#include "game/classic/Smoke.h"
#include "game/classic/SurfaceChain.h"
#include "game/classic/WaveController.h"

namespace {

std::int32_t wrap(std::int32_t direction) { return direction & 255; }

}  // namespace

Missile::Missile(std::int32_t owner, std::int32_t x, std::int32_t y)
    : posX(x), posY(y), owner(owner), direction(directionOf(320 - x, 200 - y)) {
    surface = classicGame().missileChain->getSurf(0);
}

void Missile::process() {
    // The opposite heading, kept within 0 to 255: 200 becomes 72. Smoke starts 14 steps behind the
    // missile and drifts that way.
    const std::int32_t back = wrap(direction + 128);
    speed += 0.25;
    posX += speed * dirX[direction];
    posY += speed * dirY[direction];
    surface = classicGame().missileChain->getSurf(directionFrame(direction));
    addTo(gameController().trailLayer,
          new Smoke(static_cast<std::int32_t>(posX + dirX[back] * 14), static_cast<std::int32_t>(posY + dirY[back] * 14),
                    15, 512, back, 128));
    // The sprite position must be updated before Sprite::process, or the picture would lag a frame
    // behind the flight.
    x = posX;
    y = posY;
    Sprite::process();
    if (posY < 200) {
        detonate();
    }
}

void Missile::detonate() {
    for (ChildIterator it(&waveController(), 0); it.next();) {
        // Children of the wave controller that are not enemies are skipped.
        if (auto* enemy = dynamic_cast<Enemy*>(it.current)) {
            enemy->hit(owner, 50);
        }
    }
    gameController().background.shake = 15;
    playSoundCentred(classicGame().sndExplosion);
    addTo(gameController().explosionLayer,
          new Explosion(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), 200, 1280, 0, 256));
    pendingDelete = 1;
}
