#pragma once
// The classic game's scrolling sky, and the shake that jolts the play field
// when something big explodes.

#include <cstdint>

#include "game/classic/ClassicObject.h"

class Background : public ClassicObject {
public:
    // Speed towards the target, scroll, the shake's decay into the play
    // field's scrollY, then the sky twice so that it repeats vertically.
    void process() override;

    std::int32_t speed = -1;
    std::int32_t targetSpeed = -1;
    std::int32_t scroll = 0;
    std::int32_t shake = 0;
};
