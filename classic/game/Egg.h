#pragma once

#include <cstdint>

#include "classic/engine/Sprite.h"

namespace classic {

// An egg laid by a chicken or the boss: falls in whole pixels, splats below y 450 and lies there
// for 49 frames.
class Egg : public Sprite {
public:
    Egg(DisplayContext* display, int x, int y, int fallSpeed);

    void process() override;

    std::int32_t splat = 0;
    std::int32_t fallSpeed;
};

} // namespace classic
