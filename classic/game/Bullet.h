#pragma once

#include <cstdint>

#include "classic/engine/Sprite.h"

namespace classic {

// A player's shot: flies along its direction ever faster (after n frames n(n + 1) / 2 pixels) and
// hits the first enemy of the wave it touches, a dead one included.
class Bullet : public Sprite {
public:
    Bullet(DisplayContext* display, int owner, int x, int y, int direction);

    void process() override;

    double posX;
    double posY;
    std::int32_t owner;
    std::int32_t age = 0;
    std::int32_t direction;

private:
    void hitFirstEnemy();
};

} // namespace classic
