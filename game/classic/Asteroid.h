#pragma once
// A rock or fire asteroid: flies straight at a random speed, spinning from a
// random phase, trails smoke or sparks, and bursts into an explosion.
// Touching it costs a fighter; the asteroid flies on.

#include <cstdint>

#include "game/classic/Enemy.h"

class Asteroid : public Enemy {
public:
    static constexpr std::int32_t kRock = 2;
    static constexpr std::int32_t kFire = 3;

    Asteroid(std::int32_t x, std::int32_t y, std::int32_t direction, std::int32_t material, std::int32_t small,
             std::int32_t minSpeed, std::int32_t speedRange);

    void process() override;
    void hit(std::int32_t playerIndex, std::int32_t damage) override;
    void touchPlayer(std::int32_t playerIndex) override;

    double posX = 0.0;
    double posY = 0.0;
    double velX = 0.0;
    double velY = 0.0;
    std::int32_t direction = 0;
    std::int32_t speed = 0;
    std::int32_t material = kRock;
    std::int32_t small = 0;

private:
    bool leftThePlayField() const;
    void leaveTrail(std::int32_t backwards);
};
