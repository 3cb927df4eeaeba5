#pragma once

#include <cstdint>

#include "classic/game/Enemy.h"

namespace classic {

// A spinning rock (material 2) or burning rock (material 3), big or small, flying straight on.
// It leaves a trail of smoke or sparks while the detail is high and it is on the screen.
class Asteroid : public Enemy {
public:
    static constexpr int rock = 2;
    static constexpr int fire = 3;

    Asteroid(DisplayContext* display, int x, int y, int direction, int material, int small, int minSpeed,
             int speedRange);

    void process() override;
    void hit(int playerIndex, int damage) override;
    void touchPlayer(int playerIndex) override;

    double posX;
    double posY;
    double velX = 0;
    double velY = 0;
    std::int32_t direction;
    std::int32_t speed = 0;
    std::int32_t material;
    std::int32_t small;
};

} // namespace classic
