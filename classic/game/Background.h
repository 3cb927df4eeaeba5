#pragma once

#include <cstdint>

#include "classic/engine/VekBase.h"

namespace classic {

// The scrolling sky behind everything. Its speed eases towards the target speed by one pixel a
// frame; a shake rocks the play field up and down while it dies out.
class Background : public VekBase {
public:
    Background(DisplayContext* display, int speed, int targetSpeed, int scroll, int shake);

    void process() override;

    std::int32_t speed;
    std::int32_t targetSpeed;
    std::int32_t scroll;
    std::int32_t shake;

private:
    void drawSky();
};

} // namespace classic
