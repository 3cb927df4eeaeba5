#pragma once

#include <cstdint>

namespace classic {

class Surface;

// A rectangle with rounded corners plotted on a surface as the graphics device interface draws it
// with a one-pixel pen: the corners are quarters of a corner-size ellipse; right and bottom are
// exclusive. Filled, the inside takes the pen's colour too.
class RoundRect {
public:
    static void draw(Surface& surface, int left, int top, int right, int bottom, int cornerSize,
                     std::uint32_t pixel, bool filled);
    // Whether the point lies inside the rounded shape.
    static bool inside(int x, int y, int left, int top, int right, int bottom, int cornerSize);
};

} // namespace classic
