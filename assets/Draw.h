#pragma once
#include <cairo.h>
#include <cstdint>
#include <string>

// Small drawing helpers shared by every piece of art. Coordinates are in units.
namespace assets::draw {

constexpr double kPi = 3.14159265358979323846;

void color(cairo_t* cr, uint32_t rgb, double alpha = 1.0);
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
void circle(cairo_t* cr, double cx, double cy, double r);
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
// Fills the current path with `fill` and outlines it with `outline` (width in units).
void fillOutline(cairo_t* cr, uint32_t fill, uint32_t outline, double width, double alpha = 1.0);
// Radial glow: `rgb` at `alpha` in the centre fading to nothing at radius r.
void glow(cairo_t* cr, double cx, double cy, double r, uint32_t rgb, double alpha);
// Vertical linear gradient between two colours over [y0, y1] as the source.
void verticalGradient(cairo_t* cr, double y0, double y1, uint32_t top, uint32_t bottom, double alpha = 1.0);
void rotateAbout(cairo_t* cr, double cx, double cy, double angle);
// Maps a design box of dw x dh units onto a w x h frame, centred, keeping proportions.
void fitDesign(cairo_t* cr, double w, double h, double dw, double dh);

// Text in the project's DejaVu faces (bold or regular), loaded through FreeType so
// that every machine draws the same pixels.
void useFont(cairo_t* cr, bool bold, double size);
// Adds the path of `text` centred on (cx, cy) (centre of its ink box).
void centredTextPath(cairo_t* cr, const std::string& text, double cx, double cy);
double textWidth(cairo_t* cr, const std::string& text);
// Picks the largest font size (up to maxSize) at which the text fits `maxWidth`.
double fitFontSize(cairo_t* cr, bool bold, const std::string& text, double maxWidth, double maxSize);

// Deterministic pseudo-random numbers (the same art on every run).
class Random {
public:
    explicit Random(uint32_t seed) : m_state(seed * 2654435761u + 12345u) {}
    uint32_t next();
    double uniform(double lo = 0.0, double hi = 1.0);
    int below(int n) { return int(next() % uint32_t(n)); }

private:
    uint32_t m_state;
};

// Tileable value noise on a grid of `period` cells (wraps at the period), 0..1.
double periodicNoise(double x, double y, int period, uint32_t seed);
// Several octaves of periodicNoise; x and y in [0, 1) wrap around.
double fractalNoise(double x, double y, int basePeriod, int octaves, uint32_t seed);

} // namespace assets::draw
