/*
 * Wraps a cairo surface for drawing in units and converts between cairo's premultiplied pixels and
 * the straight-alpha Image. render joins the steps: it builds a canvas, runs the art on its
 * context and reads the result back through toImage. toSurface goes the other way, and paint uses
 * it to draw an Image onto an existing context.
 */
#include "assets/Canvas.h"

#include <stdexcept>

namespace assets {

Canvas::Canvas(int widthUnits, int heightUnits, int pxPerUnit) {
    m_surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, widthUnits * pxPerUnit, heightUnits * pxPerUnit);
    if (cairo_surface_status(m_surface) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot create a drawing surface");
    m_cr = cairo_create(m_surface);
    cairo_scale(m_cr, pxPerUnit, pxPerUnit);
}

Canvas::~Canvas() {
    cairo_destroy(m_cr);
    cairo_surface_destroy(m_surface);
}

Image Canvas::toImage() {
    // Pending drawing must reach the pixel memory before it is read directly.
    cairo_surface_flush(m_surface);
    int w = cairo_image_surface_get_width(m_surface);
    int h = cairo_image_surface_get_height(m_surface);
    int stride = cairo_image_surface_get_stride(m_surface);
    const unsigned char* data = cairo_image_surface_get_data(m_surface);
    Image out(w, h);
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
        for (int x = 0; x < w; ++x) {
            uint32_t p = row[x]; // premultiplied ARGB in native order
            int a = int(p >> 24);
            uint8_t* o = out.pixel(x, y);
            o[3] = uint8_t(a);
            if (a == 0)
                continue;
            int rgb[3] = {int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
            for (int c = 0; c < 3; ++c) {
                // Undoes the premultiplication, rounding to nearest: colour 64 at alpha 128 gives
                // (16320 + 64) / 128 = 128. Fully transparent pixels were skipped above, which
                // avoids a division by zero.
                int v = (rgb[c] * 255 + a / 2) / a;
                o[c] = uint8_t(v > 255 ? 255 : v);
            }
        }
    }
    return out;
}

Image Canvas::render(int widthUnits, int heightUnits, int pxPerUnit, const FrameArt& art) {
    Canvas canvas(widthUnits, heightUnits, pxPerUnit);
    cairo_save(canvas.context());
    art(canvas.context(), widthUnits, heightUnits);
    cairo_restore(canvas.context());
    return canvas.toImage();
}

cairo_surface_t* Canvas::toSurface(const Image& image) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width(), image.height());
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < image.height(); ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
        for (int x = 0; x < image.width(); ++x) {
            const uint8_t* p = image.pixel(x, y);
            uint32_t a = p[3];
            // Adding 127 rounds to nearest: 200 at alpha 128 gives 25727 / 255 = 100.
            row[x] = (a << 24) | (uint32_t((p[0] * a + 127) / 255) << 16) | (uint32_t((p[1] * a + 127) / 255) << 8) |
                     uint32_t((p[2] * a + 127) / 255);
        }
    }
    // The pixels were written directly, so cairo must be told to drop anything it cached from
    // them.
    cairo_surface_mark_dirty(s);
    return s;
}

void Canvas::paint(cairo_t* cr, const Image& image, double x, double y, double scale) {
    cairo_surface_t* s = toSurface(image);
    cairo_save(cr);
    // Translating before scaling keeps x and y in the caller's units, untouched by scale.
    cairo_translate(cr, x, y);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(s);
}

} // namespace assets
