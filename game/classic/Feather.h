#pragma once
// A feather shed by the boss: rocks to and fro while it drifts, its own
// motion dying away, and always sinks two pixels a frame.

#include <cstdint>

#include "game/classic/PingPong.h"
#include "game/classic/Sprite.h"

class Feather : public Sprite {
public:
    Feather(double x, double y);

    void process() override;

    double posX = 0.0;
    double posY = 0.0;
    double velX = 0.0;
    double velY = 0.0;
    std::int32_t lifetime = 0;
    PingPong flutter;
};
