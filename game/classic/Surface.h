#pragma once
// One animation frame of the classic game, cut from one atlas frame of a
// texture. Frames chain through `next` (a lone frame repeats itself); a sprite
// shows each frame for `delay` frames. Positions are classic play-field pixels
// (640 x 480, y down); the frame is drawn with its top-left corner at the
// position less the hot spot.

#include <cstdint>

#include "engine/core/VekBase.h"
#include "engine/render/Renderable.h"

class Texture;

class Surface : public VekBase {
public:
    // Re-anchors the atlas skin at its top-left corner, which changes the
    // texture's own skin: each atlas frame may become a Surface only once.
    Surface(Texture* texture, std::int32_t frameIndex);

    // x, y: screen position of the hot spot (already scrolled).
    void draw(double x, double y);

    Surface* next = this;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t hotX = 0;
    std::int32_t hotY = 0;
    std::int32_t delay = 1;
    double collisionScale = 1.0;
    Renderable renderable;
};
