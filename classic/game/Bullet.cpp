/*
 * Moves a shot a little further each frame and then tests it against the enemies of the current
 * wave. The test follows the move, so it uses the new x and y.
 */
#include "classic/game/Bullet.h"

#include <cmath>

#include "classic/engine/SurfaceChain.h"
#include "classic/game/Direction.h"
#include "classic/game/Enemy.h"
#include "classic/game/Explosion.h"
#include "classic/game/GameAccess.h"
#include "classic/game/GameController.h"
#include "classic/game/WaveController.h"

namespace classic {

Bullet::Bullet(DisplayContext* display, int shooter, int startX, int startY, int heading)
    : Sprite(display, startX, startY, nullptr), posX(startX), posY(startY), owner(shooter), direction(heading & 255) {
    // Adding 4 rounds to the nearest of 32 pictures; direction 252 gives 32, which wraps to
    // picture 0.
    surface = form().crystalChain->getSurf(((direction + 4) / 8) % 32);
}

void Bullet::process() {
    ++age;
    posX += age * dirX[direction];
    posY += age * dirY[direction];
    x = static_cast<int>(std::trunc(posX));
    y = static_cast<int>(std::trunc(posY));
    Sprite::process();
    hitFirstEnemy();
    if (!isOnScreen())
        dead = 1;
}

void Bullet::hitFirstEnemy() {
    WaveController* wave = currentWave();
    if (wave == nullptr)
        return;
    // An enemy killed earlier in this frame is still in the list and still stops the shot; it
    // ignores the hit itself.
    for (VekBase* member = wave->children.head; member != nullptr; member = member->next) {
        // The cast is unchecked, so the wave's children must all be Enemy objects.
        auto* enemy = static_cast<Enemy*>(member);
        if (enemy->delay != 0 || enemy->surface == nullptr || surface == nullptr || !enemy->collides(*this))
            continue;
        enemy->hit(owner, 1);
        addTo(&GameController::explosionLayer, new Explosion(display, x, y, 10, 512, 0, 256, 1));
        dead = 1;
        // Stopping here limits a shot to one enemy and one point of damage.
        return;
    }
}

} // namespace classic
