/*
 * Plots a rounded rectangle pixel by pixel, with inside() deciding the shape and draw() using it
 * both for the fill and to find the outline. Nothing is drawn when the surface has no DirectDraw
 * surface or that one is lost. Parts beyond the surface are clipped, yet the outline is worked out
 * from the whole shape, so a cut-off side gets no false edge.
 */
#include "classic/game/RoundRect.h"

#include "classic/engine/Surface.h"
#include "host/ddraw/DirectDrawSurface.h"

namespace classic {

bool RoundRect::inside(int x, int y, int left, int top, int right, int bottom, int cornerSize) {
    if (x < left || y < top || x >= right || y >= bottom)
        return false;
    // Distance into the nearest corner box, measured from the ellipse's centre (pixel centres).
    const double r = cornerSize / 2.0;
    const double px = x + 0.5, py = y + 0.5;
    double dx = 0, dy = 0;
    if (px < left + r)
        dx = left + r - px;
    else if (px > right - r)
        dx = px - (right - r);
    if (py < top + r)
        dy = top + r - py;
    else if (py > bottom - r)
        dy = py - (bottom - r);
    // Away from the corners at least one distance is 0 and the other stays below r, so the test
    // passes. With corner size 10 at (0, 0), pixel (0, 0) gives 40.5 against 25 and is outside;
    // pixel (1, 1) gives 24.5 and is inside.
    return dx * dx + dy * dy <= r * r;
}

void RoundRect::draw(Surface& surface, int left, int top, int right, int bottom, int cornerSize,
                     std::uint32_t pixel, bool filled) {
    host::DirectDrawSurface* dds = surface.dds;
    if (dds == nullptr || dds->IsLost() != host::DD_OK)
        return;
    // Only the low 16 bits of the colour are kept.
    const auto value = static_cast<std::uint16_t>(pixel);
    for (int y = top; y < bottom; ++y) {
        if (y < 0 || y >= dds->height())
            continue;
        for (int x = left; x < right; ++x) {
            if (x < 0 || x >= dds->width() || !inside(x, y, left, top, right, bottom, cornerSize))
                continue;
            // The outline: inside pixels with a neighbour outside.
            const bool edge = !inside(x - 1, y, left, top, right, bottom, cornerSize) ||
                              !inside(x + 1, y, left, top, right, bottom, cornerSize) ||
                              !inside(x, y - 1, left, top, right, bottom, cornerSize) ||
                              !inside(x, y + 1, left, top, right, bottom, cornerSize);
            if (edge || filled)
                dds->setPixel(x, y, value);
        }
    }
}

} // namespace classic
