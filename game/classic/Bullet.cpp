/*
 * Accelerates a shot along its direction and tests it against the wave's enemies after each move.
 * The hit is reported with the owner's index so that the score goes to the right player.
 */
#include "game/classic/Bullet.h"

#include "game/classic/ClassicLayers.h"
#include "game/classic/Directions.h"
#include "game/classic/Enemy.h"
#include "game/classic/Explosion.h"
#include "game/classic/SurfaceChain.h"
#include "game/classic/WaveController.h"

Bullet::Bullet(std::int32_t owner, std::int32_t x, std::int32_t y, std::int32_t direction)
    : posX(x), posY(y), owner(owner), direction(direction) {
    surface = classicGame().crystalChain->getSurf(directionFrame(direction));
}

void Bullet::process() {
    // Age grows before the move, so the steps are 1, 2, 3 and the shot is 6 pixels out after three
    // frames.
    age += 1;
    posX += age * dirX[direction];
    posY += age * dirY[direction];
    x = posX;
    y = posY;
    Sprite::process();
    for (ChildIterator it(&waveController(), 0); it.next();) {
        auto* enemy = dynamic_cast<Enemy*>(it.current);
        // Enemies still waiting out their delay cannot be hit.
        if (enemy == nullptr || enemy->delay != 0 || !enemy->collides(*this)) {
            continue;
        }
        enemy->hit(owner, 1);
        addTo(gameController().explosionLayer,
              new Explosion(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), 10, 512, 0, 256));
        pendingDelete = 1;
        break;
    }
    if (!isOnScreen()) {
        pendingDelete = 1;
    }
}
