#pragma once

#include <cstdint>

#include "classic/engine/VekBase.h"
#include "host/ddraw/DDrawTypes.h"

namespace classic {

class Surface;

// A drawable, animated object: draws its current surface with the hot spot at
// (x, y) each frame and steps along the surfaces' next links.
class Sprite : public VekBase {
public:
    Sprite(DisplayContext* display, int x, int y, Surface* surface);

    void process() override;
    // Whether the frame shows on the screen: one of its horizontal and one of its vertical edges
    // lie on it (scrolled unless absolute). False without a surface.
    bool isOnScreen() const;
    // Box rejection, then a circle test with each sprite's larger collision half-size.
    bool collides(const Sprite& other) const;

    std::int32_t x;
    std::int32_t y;
    Surface* surface;
    std::int32_t frameCounter = 0;
    std::uint8_t absolute = 0;
    std::uint8_t hidden = 0;
    double scale = 1.0;
    host::DDBLTFX fx;
};

} // namespace classic
