/*
 * Supplies shared helpers on a cairo context for colours, paths, gradients, transforms and text,
 * plus repeatable noise. Shape helpers add a path that the caller then fills or strokes, while
 * fillOutline and glow paint at once. Text is measured in whichever font is current, so useFont
 * comes first. Random and the noise functions depend on their seeds and arguments alone.
 */
#include "assets/Draw.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace assets::draw {

namespace {

const char* const kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// The faces live for the whole run of the generator.
cairo_font_face_t* loadFace(const char* path) {
    static FT_Library library = nullptr;
    if (!library && FT_Init_FreeType(&library))
        throw std::runtime_error("FreeType cannot start");
    FT_Face face = nullptr;
    if (FT_New_Face(library, path, 0, &face))
        throw std::runtime_error(std::string("cannot open font ") + path);
    // cairo does not take ownership of the FreeType face, so closing it here would leave the
    // returned font face dangling.
    return cairo_ft_font_face_create_for_ft_face(face, 0);
}

double channel(uint32_t rgb, int shift) { return double((rgb >> shift) & 0xFF) / 255.0; }

} // namespace

void color(cairo_t* cr, uint32_t rgb, double alpha) {
    cairo_set_source_rgba(cr, channel(rgb, 16), channel(rgb, 8), channel(rgb, 0), alpha);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    // Restoring before the caller strokes keeps the line width even, while the path stays
    // stretched. Both radii must be non-zero, since cairo rejects a zero scale.
    cairo_restore(cr);
}

void circle(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    // cairo joins each arc to the previous one with a straight line, which forms the sides, so the
    // order of the corners matters.
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void fillOutline(cairo_t* cr, uint32_t fill, uint32_t outline, double width, double alpha) {
    color(cr, fill, alpha);
    cairo_fill_preserve(cr);
    color(cr, outline, alpha);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void glow(cairo_t* cr, double cx, double cy, double r, uint32_t rgb, double alpha) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    double R = channel(rgb, 16), G = channel(rgb, 8), B = channel(rgb, 0);
    for (int i = 0; i <= 8; ++i) {
        double t = i / 8.0;
        // The exponential alone would still be about 0.018 at the rim; the factor 1 - t brings it
        // to zero.
        cairo_pattern_add_color_stop_rgba(p, t, R, G, B, alpha * std::exp(-4.0 * t * t) * (1 - t));
    }
    cairo_set_source(cr, p);
    circle(cr, cx, cy, r);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void verticalGradient(cairo_t* cr, double y0, double y1, uint32_t top, uint32_t bottom, double alpha) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, channel(top, 16), channel(top, 8), channel(top, 0), alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, channel(bottom, 16), channel(bottom, 8), channel(bottom, 0), alpha);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

void rotateAbout(cairo_t* cr, double cx, double cy, double angle) {
    // cairo applies the last of these to a point first: centre to origin, rotate, move back. The
    // change lasts until the caller restores the context.
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    cairo_translate(cr, -cx, -cy);
}

void fitDesign(cairo_t* cr, double w, double h, double dw, double dh) {
    // A 100 x 50 design in a 40 x 40 frame gets scale 0.4 and moves down by 10.
    double s = std::min(w / dw, h / dh);
    cairo_translate(cr, (w - dw * s) / 2, (h - dh * s) / 2);
    cairo_scale(cr, s, s);
}

void useFont(cairo_t* cr, bool bold, double size) {
    static cairo_font_face_t* regular = loadFace(kRegularFont);
    static cairo_font_face_t* boldFace = loadFace(kBoldFont);
    cairo_set_font_face(cr, bold ? boldFace : regular);
    cairo_set_font_size(cr, size);
}

void centredTextPath(cairo_t* cr, const std::string& text, double cx, double cy) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    // The bearings lead from the text origin to the ink box, so subtracting them centres the
    // visible glyphs, not the baseline.
    cairo_move_to(cr, cx - e.x_bearing - e.width / 2, cy - e.y_bearing - e.height / 2);
    cairo_text_path(cr, text.c_str());
}

double textWidth(cairo_t* cr, const std::string& text) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    return e.width;
}

double fitFontSize(cairo_t* cr, bool bold, const std::string& text, double maxWidth, double maxSize) {
    useFont(cr, bold, maxSize);
    double w = textWidth(cr, text);
    // Takes width as proportional to size: 200 wide at size 40 with a limit of 150 gives 30. The
    // chosen font stays selected.
    double size = w > maxWidth ? maxSize * maxWidth / w : maxSize;
    useFont(cr, bold, size);
    return size;
}

// Zero would map to itself for ever, so a zero state is replaced before the shifts.
uint32_t Random::next() {
    // xorshift32
    uint32_t x = m_state ? m_state : 0x9E3779B9u;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    m_state = x;
    return x;
}

// The top 24 bits give a fraction from 0 up to, but not including, 1.
double Random::uniform(double lo, double hi) { return lo + (hi - lo) * (next() >> 8) / double(1u << 24); }

namespace {

double latticeValue(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFFFF) / double(0xFFFFFF);
}

// The slope is zero at both ends, which hides creases where noise cells meet.
double smooth(double t) { return t * t * (3 - 2 * t); }

} // namespace

double periodicNoise(double x, double y, int period, uint32_t seed) {
    double fx = x * period, fy = y * period;
    int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    double tx = smooth(fx - x0), ty = smooth(fy - y0);
    auto at = [&](int i, int j) {
        // The second modulo handles negative indices: with period 4, -1 becomes 3. Index 4 becomes
        // 0, which joins opposite edges.
        return latticeValue(((i % period) + period) % period, ((j % period) + period) % period, seed);
    };
    double a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * tx;
    double b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * tx;
    return a + (b - a) * ty;
}

double fractalNoise(double x, double y, int basePeriod, int octaves, uint32_t seed) {
    double sum = 0, weight = 1, total = 0;
    for (int o = 0; o < octaves; ++o) {
        // Doubling the period keeps it whole, so each octave still tiles: base 4 gives 4, 8, 16.
        sum += weight * periodicNoise(x, y, basePeriod << o, seed + uint32_t(o) * 101u);
        total += weight;
        weight *= 0.5;
    }
    // Dividing by the weight sum, 1.75 for three octaves, keeps the result in 0..1; octaves must
    // be at least 1.
    return sum / total;
}

} // namespace assets::draw
