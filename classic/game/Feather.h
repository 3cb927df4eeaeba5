#pragma once

#include <cstdint>

#include "classic/engine/Sprite.h"
#include "classic/game/PingPong.h"

namespace classic {

// A feather shed by the boss: drifts out, slows down, rocks and sinks 2 pixels a frame.
class Feather : public Sprite {
public:
    Feather(DisplayContext* display, double x, double y);

    void process() override;

    double posX;
    double posY;
    double velX = 0;
    double velY = 0;
    std::int32_t lifetime = 0;
    PingPong flutter;
};

} // namespace classic
