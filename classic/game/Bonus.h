#pragma once

#include <cstdint>

#include "classic/engine/Sprite.h"

namespace classic {

// A gift box: falls from where an enemy died; a player who catches it gains a weapon level.
class Bonus : public Sprite {
public:
    Bonus(DisplayContext* display, int x, int y);

    void process() override;

    std::int32_t fallSpeed;
};

} // namespace classic
