/*
 * Flies a missile along a heading fixed at launch and ends it with a blast. Each process() call
 * raises the speed by 0.25, moves the position kept in doubles, leaves a smoke puff behind and
 * draws the sprite. Once posY is below 200, detonate() damages the current wave, shakes the
 * background and marks the missile dead.
 */
#include "classic/game/Missile.h"

#include <cmath>

#include "classic/engine/Sound.h"
#include "classic/engine/SurfaceChain.h"
#include "classic/game/Background.h"
#include "classic/game/Direction.h"
#include "classic/game/Enemy.h"
#include "classic/game/Explosion.h"
#include "classic/game/GameAccess.h"
#include "classic/game/GameController.h"
#include "classic/game/Smoke.h"
#include "classic/game/TruncInt.h"
#include "classic/game/WaveController.h"

namespace classic {

Missile::Missile(DisplayContext* display, int shooter, int startX, int startY)
    : Sprite(display, startX, startY, nullptr), posX(startX), posY(startY), owner(shooter) {
    direction = directionOf(320 - startX, 200 - startY);
    surface = form().missileChain->getSurf(0);
}

void Missile::process() {
    const int backwards = (direction + 128) % 256;
    speed += 0.25;
    posX += speed * dirX[direction];
    posY += speed * dirY[direction];
    // Rounds 256 headings to 32 frames: 3 gives frame 0, 4 gives frame 1, and the modulo brings
    // 252 to 255 back to frame 0.
    surface = form().missileChain->getSurf(((direction + 4) / 8) % 32);
    addTo(&GameController::trailLayer,
          new Smoke(display, truncInt(posX + dirX[backwards] * 14), truncInt(posY + dirY[backwards] * 14), 15, 512,
                    backwards, 128, 1));
    x = truncInt(posX);
    y = truncInt(posY);
    Sprite::process();
    if (posY < 200)
        detonate();
}

void Missile::detonate() {
    // The cast relies on the wave's list holding nothing but Enemy objects.
    if (WaveController* wave = currentWave())
        for (VekBase* member = wave->children.head; member != nullptr; member = member->next)
            if (!member->dead)
                static_cast<Enemy*>(member)->hit(owner, 50);
    if (GameController* g = game())
        g->background->shake = 15;
    // Restarted without a pan of its own, like the boss's death.
    form().sndFx113->playOnce();
    addTo(&GameController::explosionLayer, new Explosion(display, x, y, 200, 1280, 0, 256, 1));
    dead = 1;
}

} // namespace classic
