/*
 * Flies a sprite along a velocity fixed at construction and turns its destruction into score, an
 * explosion and sometimes a gift box. Each frame moves posX and posY first and then copies them to
 * x and y, which the trail and the burst use. Leaving the field and being shot down both end by
 * setting pendingDelete.
 */
#include "game/classic/Asteroid.h"

#include <algorithm>

#include "engine/core/Pcg32.h"
#include "game/classic/Bonus.h"
#include "game/classic/ClassicLayers.h"
#include "game/classic/ClassicSound.h"
#include "game/classic/Directions.h"
#include "game/classic/Explosion.h"
#include "game/classic/Player.h"
#include "game/classic/Smoke.h"
#include "game/classic/SurfaceChain.h"
#include "game/classic/WaveController.h"

Asteroid::Asteroid(std::int32_t x, std::int32_t y, std::int32_t direction, std::int32_t material,
                   std::int32_t small, std::int32_t minSpeed, std::int32_t speedRange)
    : Enemy(0), posX(x), posY(y), direction(direction), material(material), small(small) {
    // The bound itself is excluded: a minimum of 3 with a range of 4 gives speeds 3 to 6.
    speed = globalRandom.nextBounded(speedRange) + minSpeed;
    velX = speed * dirX[direction & 255];
    velY = speed * dirY[direction & 255];
    const ClassicGameState& game = classicGame();
    SurfaceChain* chain = material == kRock ? (small != 0 ? game.asteroidSmallRockChain : game.asteroidBigRockChain)
                                            : (small != 0 ? game.asteroidSmallFireChain : game.asteroidBigFireChain);
    surface = chain->getSurf(globalRandom.nextBounded(32));
    hitPoints = small != 0 && currentSystem() == 0 ? 5 : 10;
}

bool Asteroid::leftThePlayField() const {
    // The side and top edges count only while the asteroid moves outwards, so one that starts
    // beyond them can still fly in.
    return posY > 500 || (posY < -40 && velY < 0) || (posX < -40 && velX < 0) || (posX > 680 && velX > 0);
}

void Asteroid::leaveTrail(std::int32_t backwards) {
    // The integer division comes first, so speeds 4 to 7 all give 256; from speed 20 on the cap of
    // 1279 applies.
    const std::int32_t s = std::clamp(speed / 4 * 256, 0, 1279);
    const auto tx = static_cast<std::int32_t>(x);
    const auto ty = static_cast<std::int32_t>(y);
    VekBase* trail = material == kRock ? static_cast<VekBase*>(new Smoke(tx, ty, 10, s, backwards, 128))
                                       : static_cast<VekBase*>(new Explosion(tx, ty, 10, s, backwards, 128));
    addTo(gameController().trailLayer, trail);
}

void Asteroid::process() {
    // Half of the 256 directions is a half turn: 200 becomes 328, which wraps to 72.
    const std::int32_t backwards = (direction + 128) & 255;
    direction &= 255;
    posX += velX;
    posY += velY;
    if (leftThePlayField()) {
        pendingDelete = 1;
    }
    x = posX;
    y = posY;
    if (gameController().highDetail != 0 && isOnScreen()) {
        leaveTrail(backwards);
    }
    Sprite::process();
}

void Asteroid::hit(std::int32_t playerIndex, std::int32_t damage) {
    // A second shot that lands after the fatal one must not score or explode again.
    if (hitPoints < 1) {
        return;
    }
    hitPoints -= damage;
    if (hitPoints > 0) {
        return;
    }
    playSoundPanned(classicGame().sndBoom, static_cast<std::int32_t>(x));
    const auto ex = static_cast<std::int32_t>(x);
    const auto ey = static_cast<std::int32_t>(y);
    addTo(gameController().explosionLayer, new Explosion(ex, ey, 50, small != 0 ? 768 : 1280, 0, 256));
    WaveController& wave = waveController();
    // The flag is shared by the wave, so once a bonus has dropped no further roll is made.
    if (wave.bonusDropped == 0 && globalRandom.nextBounded(30) == 0) {
        addTo(gameController().bonusLayer, new Bonus(ex, ey));
        wave.bonusDropped = 1;
    }
    addScore(playerIndex, (static_cast<std::int32_t>(velX + velY) + 3) * 100);
    pendingDelete = 1;
}

void Asteroid::touchPlayer(std::int32_t playerIndex) {
    if (Player* player = gameController().players[playerIndex]) {
        player->die();
    }
}
