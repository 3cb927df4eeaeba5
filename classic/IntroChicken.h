#pragma once

#include <cstdint>

#include "classic/engine/Sprite.h"

namespace classic {

class SurfaceChain;

// One of the intro's particles: spirals in on the screen centre from far outside it, one
// direction step a frame, and ends there.
class IntroChicken : public Sprite {
public:
    explicit IntroChicken(DisplayContext* display);

    void process() override;

    std::int32_t distance;
    std::int32_t angle;
    // The form's smoke chain, taken when the particle is made.
    SurfaceChain* chain = nullptr;
};

} // namespace classic
