#pragma once
// A player's shot: a crystal that flies straight in one of 256 directions,
// a pixel faster every frame, and hits the first enemy it touches.

#include <cstdint>

#include "game/classic/Sprite.h"

class Bullet : public Sprite {
public:
    Bullet(std::int32_t owner, std::int32_t x, std::int32_t y, std::int32_t direction);

    void process() override;

    double posX = 0.0;
    double posY = 0.0;
    std::int32_t owner = 0;
    std::int32_t age = 0;
    std::int32_t direction = 0;
};
