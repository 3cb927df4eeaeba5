/*
 * Collects labelled images and draws them into a single PNG, wrapping them into rows on a sheet of
 * fixed width. add settles the zoom of each entry; write measures the boxes before drawing,
 * because the surface needs its final height when it is created. Boxes and entries share the same
 * index.
 */
#include "assets/ContactSheet.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <stdexcept>

#include "assets/Canvas.h"
#include "assets/Draw.h"

namespace assets {

namespace {

constexpr int kSheetWidth = 2400;
constexpr int kPad = 12;
constexpr int kLabel = 16;

} // namespace

void ContactSheet::add(const std::string& label, const Image& image, double zoom, int maxSide) {
    double side = std::max(image.width(), image.height()) * zoom;
    // A 400 px side at zoom 2 covers 800, so with maxSide 640 the zoom becomes 1.6.
    if (side > maxSide)
        zoom *= maxSide / side;
    m_entries.push_back({label, image, zoom});
}

void ContactSheet::write(const std::filesystem::path& path) const {
    // Flow layout: first pass places the boxes, second pass draws them.
    struct Box {
        int x, y, w, h;
    };
    std::vector<Box> boxes;
    int x = kPad, y = kPad + 40, rowHeight = 0;
    for (const Entry& e : m_entries) {
        // The 120 px minimum gives the label some room above a narrow image.
        int w = std::max(int(std::ceil(e.image.width() * e.zoom)), 120);
        int h = int(std::ceil(e.image.height() * e.zoom)) + kLabel;
        // A box too wide even for an empty row stays there, as x > kPad is false at the row start.
        if (x + w + kPad > kSheetWidth && x > kPad) {
            x = kPad;
            y += rowHeight + kPad;
            rowHeight = 0;
        }
        boxes.push_back({x, y, w, h});
        x += w + kPad;
        rowHeight = std::max(rowHeight, h);
    }
    int height = y + rowHeight + kPad;

    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSheetWidth, height);
    cairo_t* cr = cairo_create(sheet);
    draw::color(cr, 0x303038);
    cairo_paint(cr);
    draw::color(cr, 0xFFFFFF);
    draw::useFont(cr, true, 24);
    cairo_move_to(cr, kPad, 34);
    cairo_show_text(cr, m_title.c_str());
    draw::useFont(cr, false, 11);
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const Entry& e = m_entries[i];
        const Box& b = boxes[i];
        draw::color(cr, 0xD0D0D0);
        cairo_move_to(cr, b.x, b.y + 11);
        cairo_show_text(cr, e.label.c_str());
        double iw = e.image.width() * e.zoom, ih = e.image.height() * e.zoom;
        draw::color(cr, m_background);
        cairo_rectangle(cr, b.x, b.y + kLabel, iw, ih);
        cairo_fill(cr);
        cairo_surface_t* s = Canvas::toSurface(e.image);
        cairo_save(cr);
        cairo_translate(cr, b.x, b.y + kLabel);
        cairo_scale(cr, e.zoom, e.zoom);
        cairo_set_source_surface(cr, s, 0, 0);
        // Enlarged images keep hard pixel edges, while shrunk ones are smoothed. The filter
        // belongs to the source pattern, so it is set after the source.
        cairo_pattern_set_filter(cairo_get_source(cr), e.zoom >= 1 ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(s);
    }
    cairo_destroy(cr);
    std::filesystem::create_directories(path.parent_path());
    cairo_status_t st = cairo_surface_write_to_png(sheet, path.c_str());
    cairo_surface_destroy(sheet);
    // Checked after the surface is released, so the exception does not leak it.
    if (st != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace assets
