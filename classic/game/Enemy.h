#pragma once

#include <cstdint>

#include "classic/engine/Sprite.h"

namespace classic {

// A sprite with hit points that a wave brings. While `delay` is positive it waits: it is neither
// moved nor drawn, and shots pass through it.
class Enemy : public Sprite {
public:
    Enemy(DisplayContext* display, int delay);

    void process() override { Sprite::process(); }
    virtual void hit(int playerIndex, int damage) {}
    virtual void touchPlayer(int playerIndex) {}

    std::int32_t hitPoints = 0;
    std::int32_t delay;
};

} // namespace classic
