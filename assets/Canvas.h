#pragma once
#include <cairo.h>
#include <functional>

#include "assets/Image.h"

namespace assets {

// Art is drawn in units into a frame of w x h units; the canvas scales it to pixels.
using FrameArt = std::function<void(cairo_t* cr, double w, double h)>;

// One cairo drawing surface sized in units at a given density (px per unit).
class Canvas {
public:
    Canvas(int widthUnits, int heightUnits, int pxPerUnit);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* context() { return m_cr; }
    // Straight-alpha copy of the surface.
    Image toImage();

    // Draws `art` on a fresh canvas and returns the picture.
    static Image render(int widthUnits, int heightUnits, int pxPerUnit, const FrameArt& art);
    // A premultiplied cairo surface holding `image` (the caller destroys it).
    static cairo_surface_t* toSurface(const Image& image);
    // Paints `image` with its top-left at (x, y), `scale` units per image pixel.
    static void paint(cairo_t* cr, const Image& image, double x, double y, double scale);

private:
    cairo_surface_t* m_surface = nullptr;
    cairo_t* m_cr = nullptr;
};

} // namespace assets
