#pragma once

#include <cstdint>

#include "classic/engine/Sprite.h"

namespace classic {

// A sprite of the intro that appears after `delay` frames and runs for `lifetime` frames.
class DelaySprite : public Sprite {
public:
    using Sprite::Sprite;

    void process() override;

    std::int32_t delay = 0;
    std::int32_t lifetime = 0;
};

} // namespace classic
