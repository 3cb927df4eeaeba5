// Rocks, sparks, smoke, gifts, planets and the starry backgrounds.
#include <algorithm>
#include <cmath>
#include <vector>

#include "assets/Art.h"
#include "assets/Canvas.h"
#include "assets/Draw.h"

namespace assets::art {

using namespace draw;

namespace {

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
// Eases from 0 at a to 1 at b with flat ends. The limits must differ, because their difference is
// the divisor. smoothstep(0.5, 0.8, 0.65) gives t = 0.5 and returns 0.5; values outside the range
// are clamped.
double smoothstep(double a, double b, double v) {
    double t = clamp01((v - a) / (b - a));
    return t * t * (3 - 2 * t);
}

// Closed smooth blob through points at the given radii (used for rocks and puffs).
void blobPath(cairo_t* cr, double cx, double cy, const std::vector<double>& radii, double angle) {
    // The list must not be empty, since indexes are taken modulo its size. Index 0 points straight
    // up when angle is 0, and growing angles turn the shape clockwise.
    size_t n = radii.size();
    auto point = [&](size_t i, double& x, double& y) {
        double a = angle + 2 * kPi * double(i) / double(n);
        x = cx + std::sin(a) * radii[i % n];
        y = cy - std::cos(a) * radii[i % n];
    };
    double x0, y0, x1, y1;
    point(0, x0, y0);
    point(1, x1, y1);
    // The curve passes through the midpoints between neighbours and uses the points themselves as
    // control points, so it bends towards them without reaching them. Starting halfway between
    // points 0 and 1 lets the last step, i = n, end on the same spot by wrap-around, which closes
    // the outline without a corner.
    cairo_move_to(cr, (x0 + x1) / 2, (y0 + y1) / 2);
    for (size_t i = 1; i <= n; ++i) {
        double xa, ya, xb, yb;
        point(i, xa, ya);
        point(i + 1, xb, yb);
        cairo_curve_to(cr, xa, ya, xa, ya, (xa + xb) / 2, (ya + yb) / 2);
    }
    cairo_close_path(cr);
}

// Adds a soft round star of `radius` px to the picture, wrapping around its edges.
void splat(Image& img, double x, double y, double radius, const double rgb[3], double intensity) {
    // At 2.5 radii the falloff is exp(-6.25), about 0.002, already under the 0.004 cut-off below
    // for intensities up to 1. The square therefore holds all that is visible.
    int r = int(std::ceil(radius * 2.5));
    for (int dy = -r; dy <= r; ++dy) {
        for (int dx = -r; dx <= r; ++dx) {
            // The distance is measured to the star's exact position, not to its pixel, so small
            // stars keep their sub-pixel placement instead of snapping to the grid.
            double d2 = (dx + std::floor(x) - x) * (dx + std::floor(x) - x) +
                        (dy + std::floor(y) - y) * (dy + std::floor(y) - y);
            double k = intensity * std::exp(-d2 / (radius * radius));
            if (k < 0.004)
                continue;
            // The remainder of a negative number is negative in C++, hence the added width and
            // second modulo: -3 in a width of 100 becomes 97. A star on one edge continues on the
            // opposite one, which keeps the picture tileable.
            int px = ((int(std::floor(x)) + dx) % img.width() + img.width()) % img.width();
            int py = ((int(std::floor(y)) + dy) % img.height() + img.height()) % img.height();
            // Light is added to what is there and capped at 255, so overlapping stars brighten
            // without wrapping to dark. The alpha byte is left alone.
            uint8_t* p = img.pixel(px, py);
            for (int c = 0; c < 3; ++c)
                p[c] = uint8_t(std::min(255.0, p[c] + rgb[c] * k));
        }
    }
}

void sprinkleStars(Image& img, int pxPerUnit, int count, uint32_t seed) {
    Random rnd(seed);
    static const double palette[4][3] = {{255, 255, 255}, {190, 210, 255}, {255, 240, 190}, {255, 220, 220}};
    for (int i = 0; i < count; ++i) {
        double x = rnd.uniform(0, img.width()), y = rnd.uniform(0, img.height());
        double size = rnd.uniform(0, 1);
        size = size * size * size; // many small, few large
        // Radii run from 0.35 to 1.45 units and are multiplied by the pixel density, so stars keep
        // their apparent size at higher resolutions.
        double radius = (0.35 + 1.1 * size) * pxPerUnit;
        double bright = rnd.uniform(0.45, 1.0);
        splat(img, x, y, radius, palette[rnd.below(4)], bright);
        // The test uses the cubed value: it takes a raw draw above about 0.84, so roughly one star
        // in six gets the halo.
        if (size > 0.6) // a few large stars get a soft halo
            splat(img, x, y, radius * 3, palette[1], 0.12);
    }
}

} // namespace

void asteroid(cairo_t* cr, double w, double h, double angle, bool burning, uint32_t seed) {
    cairo_save(cr);
    // The random draws happen in a fixed order, so a seed describes one rock and angle merely
    // turns it. Adding or moving a draw changes the look of what follows. The flames take none, so
    // burning and plain rocks share contour, specks and craters.
    Random rnd(seed);
    double cx = w / 2, cy = h / 2;
    // A burning rock is smaller to leave room for its flames within the same box.
    double R = std::min(w, h) / 2 * (burning ? 0.78 : 0.92);
    std::vector<double> radii(13);
    for (double& r : radii)
        r = R * rnd.uniform(0.8, 1.0);
    if (burning) {
        // Flames do not turn with the rock: they trail upwards as it falls, flickering by frame.
        std::vector<double> flames(18);
        for (size_t i = 0; i < flames.size(); ++i) {
            double a = 2 * kPi * double(i) / double(flames.size());
            double up = std::max(0.0, std::cos(a));
            double flicker = 0.5 + 0.5 * std::sin(angle * 3 + double(i) * 2.1);
            // The flame reaches up to 1.34 R at the top and is capped half a unit inside the box.
            // In a box of 64, R is 24.96 and the largest radius would be 33.4, so it is cut to
            // 31.5.
            flames[i] = std::min(std::min(w, h) / 2 - 0.5, R * (1.06 + 0.2 * up + 0.08 * flicker));
        }
        // The angle is 0 here so that the flames stay upright; angle enters through the flicker
        // alone.
        blobPath(cr, cx, cy, flames, 0);
        cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy + R * 0.2, R * 0.8, cx, cy, std::min(w, h) / 2);
        cairo_pattern_add_color_stop_rgba(p, 0, 1.0, 0.95, 0.5, 1.0);
        cairo_pattern_add_color_stop_rgba(p, 0.45, 1.0, 0.6, 0.1, 0.95);
        cairo_pattern_add_color_stop_rgba(p, 1, 0.85, 0.15, 0.0, 0.6);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
    blobPath(cr, cx, cy, radii, angle);
    color(cr, burning ? 0x3E2418 : 0x8C7C6A);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    // The clip confines specks, craters, cracks and light to the rock's shape, so they may be
    // placed without checking its edge. The matching restore lifts it.
    cairo_clip_preserve(cr);
    // grainy surface: light and dark specks that turn with the rock
    for (int i = 0; i < 40; ++i) {
        // The square root spreads the specks evenly over the area. A plain uniform distance would
        // crowd them around the centre.
        double a = angle + rnd.uniform(0, 2 * kPi), d = R * std::sqrt(rnd.uniform(0, 1));
        circle(cr, cx + std::sin(a) * d, cy - std::cos(a) * d, R * rnd.uniform(0.03, 0.07));
        color(cr, i % 2 ? (burning ? 0x5A3420 : 0xA89884) : (burning ? 0x2A160C : 0x6A5C50), 0.8);
        cairo_fill(cr);
    }
    // craters turn with the rock
    for (int i = 0; i < 5; ++i) {
        // Craters sit 72 degrees apart with a shift of up to 23 degrees either way, so two
        // neighbours remain at least about 26 degrees apart in direction.
        double a = angle + i * 2 * kPi / 5 + rnd.uniform(-0.4, 0.4);
        double d = R * rnd.uniform(0.15, 0.6), cr2 = R * rnd.uniform(0.12, 0.22);
        double x = cx + std::sin(a) * d, y = cy - std::cos(a) * d;
        // a dish: dark where the rim shades it (upper left), lighter floor towards the light
        circle(cr, x, y, cr2);
        color(cr, burning ? 0x24140C : 0x5A4E44);
        cairo_fill(cr);
        // The lighter disc is smaller and moved down and to the right, which leaves a dark
        // crescent of the first disc at the upper left.
        circle(cr, x + cr2 * 0.22, y + cr2 * 0.22, cr2 * 0.72);
        color(cr, burning ? 0x33200F : 0x7A6C5E);
        cairo_fill(cr);
    }
    if (burning) {
        // glowing cracks: a few jagged lines running out from inside the rock
        cairo_set_line_width(cr, std::max(0.7, R * 0.07));
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        for (int i = 0; i < 3; ++i) {
            double a = angle + i * 2 * kPi / 3 + rnd.uniform(-0.5, 0.5);
            double d = R * rnd.uniform(0.05, 0.35);
            double x = cx + std::sin(a) * d, y = cy - std::cos(a) * d;
            cairo_move_to(cr, x, y);
            for (int seg = 0; seg < 3; ++seg) {
                // A segment's direction varies around the crack's own heading a, not around the
                // previous segment, so the line zigzags but keeps going outwards. Its total reach
                // may be up to 1.31 R, and the clip trims it.
                double b = a + rnd.uniform(-0.7, 0.7);
                double step = R * rnd.uniform(0.22, 0.32);
                x += std::sin(b) * step;
                y -= std::cos(b) * step;
                cairo_line_to(cr, x, y);
            }
        }
        color(cr, 0xFFB030);
        cairo_stroke(cr);
    }
    // fixed light from the upper left, whatever the rotation
    cairo_pattern_t* light = cairo_pattern_create_radial(cx - R * 0.45, cy - R * 0.45, R * 0.1, cx, cy, R * 1.2);
    cairo_pattern_add_color_stop_rgba(light, 0, 1, 1, 0.95, burning ? 0.12 : 0.35);
    cairo_pattern_add_color_stop_rgba(light, 0.6, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(light, 1, 0, 0, 0, 0.45);
    cairo_set_source(cr, light);
    cairo_paint(cr);
    cairo_pattern_destroy(light);
    cairo_restore(cr);
    color(cr, burning ? 0x201008 : 0x3C342C);
    cairo_set_line_width(cr, std::max(0.8, R * 0.07));
    cairo_stroke(cr);
    cairo_restore(cr);
}

void sparc(cairo_t* cr, double w, double h, double angle, int age) {
    static const double lengths[4] = {10.5, 8, 6, 4};
    static const uint32_t heads[4] = {0xFFFFFF, 0xFFF060, 0xFFA030, 0xC83020};
    static const uint32_t tails[4] = {0xFFE060, 0xFFB020, 0xE05010, 0x801810};
    cairo_save(cr);
    rotateAbout(cr, w / 2, h / 2, angle);
    // age indexes tables of four entries and must be 0 to 3. Lengths are given for a 12-unit box:
    // at age 1 in a box of 24, the spark is 8 * 24 / 12 = 16 long.
    double len = lengths[age] * std::min(w, h) / 12;
    double top = h / 2 - len / 2, bottom = h / 2 + len / 2;
    cairo_pattern_t* p = cairo_pattern_create_linear(0, top, 0, bottom);
    // Splits a 0xRRGGBB value into the fractions Cairo wants; 0xFFA030 becomes about 1.0, 0.63,
    // 0.19. The head colour goes to the top end before rotation and the tail fades out below.
    auto stop = [&](double t, uint32_t c, double a) {
        cairo_pattern_add_color_stop_rgba(p, t, ((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0,
                                          (c & 255) / 255.0, a);
    };
    stop(0, heads[age], 1.0);
    stop(1, tails[age], age == 3 ? 0.5 : 0.2);
    cairo_set_source(cr, p);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, age < 2 ? 1.8 : 1.5);
    // The ends are pulled in by 0.8 because round caps add half the line width, 0.9 or 0.75,
    // beyond them.
    cairo_move_to(cr, w / 2, top + 0.8);
    cairo_line_to(cr, w / 2, bottom - 0.8);
    cairo_stroke(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

void smoke(cairo_t* cr, double w, double h, int age, int ages) {
    cairo_save(cr);
    // Progress from 0 to 1, so ages must be at least 2 and age must lie between 0 and ages - 1.
    // With 5 ages, age 2 gives t = 0.5: radius factor 0.62, alpha 0.55 and grey 0.81.
    double t = double(age) / double(ages - 1);
    double R = (0.28 + 0.68 * t) * std::min(w, h) / 2;
    double alpha = 0.92 - 0.74 * t;
    double grey = 0.97 - 0.32 * t;
    // A constant seed gives the six puffs the same directions and relative sizes at any age.
    // Distances scale with R, so the cloud grows and thins from frame to frame without jumping.
    Random rnd(77);
    for (int i = 0; i < 6; ++i) {
        double a = rnd.uniform(0, 2 * kPi), d = rnd.uniform(0.1, 0.45) * R;
        double r = R * rnd.uniform(0.5, 0.62);
        double x = w / 2 + std::cos(a) * d, y = h / 2 + std::sin(a) * d;
        cairo_pattern_t* p = cairo_pattern_create_radial(x, y, 0, x, y, r);
        cairo_pattern_add_color_stop_rgba(p, 0, grey, grey, grey * 1.02, alpha * 0.8);
        cairo_pattern_add_color_stop_rgba(p, 0.7, grey * 0.92, grey * 0.92, grey * 0.95, alpha * 0.55);
        cairo_pattern_add_color_stop_rgba(p, 1, grey * 0.9, grey * 0.9, grey * 0.9, 0);
        cairo_set_source(cr, p);
        circle(cr, x, y, r);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
    cairo_restore(cr);
}

void flare(cairo_t* cr, double w, double h) {
    double r = std::min(w, h) / 2;
    cairo_pattern_t* p = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, r);
    for (int i = 0; i <= 16; ++i) {
        double t = i / 16.0;
        // The factor 1 - t * t brings the bell curve to exactly 0 at the rim, where exp(-3.5)
        // alone would leave about 3 percent and a visible edge. Cairo blends linearly between
        // stops, so 17 of them approximate the curve.
        double a = std::exp(-3.5 * t * t) * (1 - t * t);
        cairo_pattern_add_color_stop_rgba(p, t, 1, 1, 1, a);
    }
    cairo_set_source(cr, p);
    // Painting everything is possible because Cairo extends a radial gradient with its last stop,
    // which is fully transparent.
    cairo_paint(cr);
    cairo_pattern_destroy(p);
}

void circleBlur(cairo_t* cr, double w, double h) { flare(cr, w, h); }

void heart(cairo_t* cr, double w, double h, uint32_t rgb) {
    cairo_save(cr);
    cairo_scale(cr, w / 10, h / 10);
    // Four curves on a 10-unit grid, mirrored about x = 5: from the bottom tip up the left side to
    // the notch and back down the right.
    cairo_move_to(cr, 5, 9.4);
    cairo_curve_to(cr, 1.5, 6.8, 0.3, 5, 0.4, 3.2);
    cairo_curve_to(cr, 0.5, 0.8, 3.6, 0.2, 5, 2.6);
    cairo_curve_to(cr, 6.4, 0.2, 9.5, 0.8, 9.6, 3.2);
    cairo_curve_to(cr, 9.7, 5, 8.5, 6.8, 5, 9.4);
    cairo_close_path(cr);
    color(cr, rgb);
    cairo_fill(cr);
    ellipse(cr, 3, 3.2, 1.1, 0.8);
    color(cr, 0xFFFFFF, 0.6);
    cairo_fill(cr);
    cairo_restore(cr);
}

void giftbox(cairo_t* cr, double w, double h, double spin) {
    cairo_save(cr);
    cairo_scale(cr, w / 24, h / 24);
    // A cube turning about its vertical axis, seen a little from above.
    const double pitch = 0.5, s = 6.0, cx = 12, cy = 14.5;
    // Turns a point about the vertical axis by spin, tilts it by pitch and drops the depth. The
    // height is subtracted because y points down on screen, while the cube's corners at -1 and 1
    // use y upwards.
    auto project = [&](double x, double y, double z, double& sx, double& sy) {
        double xr = x * std::cos(spin) + z * std::sin(spin);
        double zr = -x * std::sin(spin) + z * std::cos(spin);
        double yr = y * std::cos(pitch) - zr * std::sin(pitch);
        sx = cx + xr * s;
        sy = cy - yr * s;
    };
    // A face is one corner o, two edges u and v leaving it, and an outward normal n. The bottom is
    // absent because its normal points away from this viewpoint at any spin.
    struct Face {
        double o[3], u[3], v[3], n[3];
        bool top;
    };
    const Face faces[] = {
        {{-1, 1, -1}, {2, 0, 0}, {0, 0, 2}, {0, 1, 0}, true},
        {{-1, 1, 1}, {2, 0, 0}, {0, -2, 0}, {0, 0, 1}, false},
        {{1, 1, -1}, {-2, 0, 0}, {0, -2, 0}, {0, 0, -1}, false},
        {{1, 1, 1}, {0, 0, -2}, {0, -2, 0}, {1, 0, 0}, false},
        {{-1, 1, -1}, {0, 0, 2}, {0, -2, 0}, {-1, 0, 0}, false},
    };
    for (const Face& f : faces) {
        double nz = -f.n[0] * std::sin(spin) + f.n[2] * std::cos(spin);
        double ny = f.n[1] * std::cos(pitch) - nz * std::sin(pitch);
        double nzView = f.n[1] * std::sin(pitch) + nz * std::cos(pitch);
        // Skips faces turned away or seen edge-on; an edge-on face would also give a matrix
        // without an inverse, which puts the Cairo context into an error state. At spin 0 the
        // front has 0.88 and is drawn, while both sides have 0. Visible faces of a cube don't
        // overlap, so no depth sorting is needed.
        if (nzView <= 0.01)
            continue;
        double ox, oy, ux, uy, vx, vy;
        project(f.o[0], f.o[1], f.o[2], ox, oy);
        project(f.o[0] + f.u[0], f.o[1] + f.u[1], f.o[2] + f.u[2], ux, uy);
        project(f.o[0] + f.v[0], f.o[1] + f.v[1], f.o[2] + f.v[2], vx, vy);
        // Brightness favours faces that look up, then those facing the viewer. The lid gets about
        // 0.97 at any spin, the front at spin 0 about 0.575.
        double light = 0.55 + 0.45 * std::clamp(ny * 0.8 + nzView * 0.5, 0.0, 1.0);
        cairo_save(cr);
        cairo_matrix_t m;
        // Maps the unit square onto the projected face: (1, 0) goes to the end of u and (0, 1) to
        // the end of v. The ribbon can then be given as plain fractions, 0.4 to 0.6, and is
        // foreshortened with the face.
        cairo_matrix_init(&m, ux - ox, uy - oy, vx - ox, vy - oy, ox, oy);
        cairo_transform(cr, &m);
        cairo_rectangle(cr, 0, 0, 1, 1);
        cairo_set_source_rgb(cr, 0.88 * light, 0.12 * light, 0.14 * light);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 1.0 * light, 0.85 * light, 0.15 * light);
        cairo_rectangle(cr, 0.4, 0, 0.2, 1);
        cairo_fill(cr);
        if (f.top) {
            cairo_rectangle(cr, 0, 0.4, 1, 0.2);
            cairo_fill(cr);
        }
        cairo_restore(cr);
    }
    // bow on the lid
    double bx, by;
    // The lid's centre lies on the turning axis, so the bow stays at about (12, 9.2) whatever the
    // spin.
    project(0, 1, 0, bx, by);
    for (int side = -1; side <= 1; side += 2) {
        cairo_save(cr);
        cairo_translate(cr, bx, by - 1.2);
        cairo_rotate(cr, side * 0.5);
        ellipse(cr, side * 2.4, 0, 2.4, 1.5);
        fillOutline(cr, 0xFFD828, 0x906010, 0.5);
        cairo_restore(cr);
    }
    circle(cr, bx, by - 1.2, 1.1);
    color(cr, 0xFFE860);
    cairo_fill(cr);
    // a twinkle runs around the box
    double ta = spin * 2;
    double tx = 12 + std::cos(ta) * 9, ty = 13 + std::sin(ta) * 8;
    cairo_set_line_width(cr, 0.6);
    color(cr, 0xFFFFFF, 0.5 + 0.5 * std::sin(spin * 3));
    cairo_move_to(cr, tx - 2, ty);
    cairo_line_to(cr, tx + 2, ty);
    cairo_move_to(cr, tx, ty - 2);
    cairo_line_to(cr, tx, ty + 2);
    cairo_stroke(cr);
    cairo_restore(cr);
}

Image planet(int sizePx, double radiusPx, uint32_t seed) {
    Image img(sizePx, sizePx);
    double c = sizePx / 2.0;
    // Roughly a unit vector towards the light: left, up (y points down) and towards the viewer.
    const double L[3] = {-0.55, -0.5, 0.67};
    for (int y = 0; y < sizePx; ++y) {
        for (int x = 0; x < sizePx; ++x) {
            // Pixel centres are measured in planet radii from the middle, so 1.0 is the edge of
            // the disc whatever the size.
            double nx = (x + 0.5 - c) / radiusPx, ny = (y + 0.5 - c) / radiusPx;
            double d = std::sqrt(nx * nx + ny * ny);
            uint8_t* p = img.pixel(x, y);
            if (d > 1.0) {
                // thin atmosphere glow just outside the disc
                double g = 1.0 - (d - 1.0) / 0.06;
                if (g > 0) {
                    p[0] = 120;
                    p[1] = 180;
                    p[2] = 255;
                    p[3] = uint8_t(140 * g * g);
                }
                if (d * radiusPx < radiusPx + 0.5 && p[3] < 200) // anti-aliased rim
                    p[3] = std::max<uint8_t>(p[3], uint8_t(255 * clamp01(radiusPx + 0.5 - d * radiusPx)));
                // Pixels less than half a pixel outside the disc carry on and receive surface
                // colour, because they are partly covered by it. At radius 100, distance 100.3
                // counts as 20 percent covered.
                if (d * radiusPx >= radiusPx + 0.5)
                    continue;
            }
            // Height of the sphere above this pixel. Just outside the disc the term under the root
            // turns negative, hence the floor at 0.
            double nz = std::sqrt(std::max(0.0, 1 - nx * nx - ny * ny));
            double lon = std::atan2(nx, nz) + 0.6, lat = std::asin(std::clamp(-ny, -1.0, 1.0));
            double u = lon / (2 * kPi) + 1.0, v = lat / kPi + 0.5;
            // Keeps the fraction, so u stays in the range from 0 up to 1. Latitude spans half as
            // many degrees as longitude, which is why v is halved in the noise calls below to keep
            // features from being squeezed.
            u -= std::floor(u);
            double land = fractalNoise(u, v * 0.5, 4, 5, seed);
            double tone = fractalNoise(u, v * 0.5, 8, 3, seed + 7);
            double cloud = fractalNoise(u * 1.0, v * 0.5, 6, 4, seed + 13);
            double rgb[3];
            if (land > 0.53) {
                double k = smoothstep(0.53, 0.7, land);
                double brown = smoothstep(0.45, 0.7, tone);
                rgb[0] = 60 + 80 * brown + 20 * k;
                rgb[1] = 130 - 20 * brown + 10 * k;
                rgb[2] = 55 + 10 * brown;
            } else {
                double shallow = smoothstep(0.4, 0.53, land);
                rgb[0] = 20 + 20 * shallow;
                rgb[1] = 60 + 60 * shallow;
                rgb[2] = 150 + 60 * shallow;
            }
            // Ice begins near 1.15 radians, about 66 degrees, and is complete at 1.3. The tone
            // noise shifts that limit, which makes the edge ragged.
            double ice = smoothstep(1.15, 1.3, std::fabs(lat) + 0.1 * tone);
            double cl = smoothstep(0.55, 0.72, cloud) * 0.9;
            for (int k = 0; k < 3; ++k) {
                rgb[k] = rgb[k] * (1 - ice) + 245 * ice;
                // Clouds are blended after the ice and therefore lie over it. They cover at most
                // 90 percent, so some ground shows through.
                rgb[k] = rgb[k] * (1 - cl) + 250 * cl;
            }
            // The floor of 0.15 keeps the night side at about 39 percent of its colour. Full light
            // gives a factor of 1.2, and the clamp below catches the excess.
            double diffuse = std::max(0.15, nx * L[0] + ny * L[1] + nz * L[2]);
            // Near 0 in the middle and 1 at the edge, where the surface turns away from view. It
            // is added after shading, so the bluish rim shows on the dark side too.
            double rim = std::pow(1 - nz, 3);
            for (int k = 0; k < 3; ++k)
                rgb[k] = rgb[k] * (0.25 + 0.95 * diffuse);
            rgb[0] += 60 * rim;
            rgb[1] += 110 * rim;
            rgb[2] += 200 * rim;
            for (int k = 0; k < 3; ++k)
                p[k] = uint8_t(std::clamp(rgb[k], 0.0, 255.0));
            // Pixels outside the disc keep the alpha chosen earlier from glow and coverage.
            // Inside, alpha drops only within half a pixel of the edge.
            if (d <= 1.0)
                p[3] = uint8_t(255 * clamp01(radiusPx + 0.5 - d * radiusPx));
        }
    }
    return img;
}

Image starfield(int widthPx, int heightPx, int pxPerUnit, uint32_t seed) {
    Image img(widthPx, heightPx);
    for (int y = 0; y < heightPx; ++y) {
        for (int x = 0; x < widthPx; ++x) {
            double u = double(x) / widthPx, v = double(y) / heightPx;
            double n = fractalNoise(u, v, 3, 5, seed);
            double m = fractalNoise(u, v, 5, 4, seed + 3);
            // Noise up to 0.5 leaves the base colour of 5, 7, 18; above that the nebula fades in
            // and is complete at 0.8.
            double neb = smoothstep(0.5, 0.8, n);
            uint8_t* p = img.pixel(x, y);
            p[0] = uint8_t(5 + 40 * neb * m);
            p[1] = uint8_t(7 + 18 * neb);
            p[2] = uint8_t(18 + 60 * neb);
            p[3] = 255;
        }
    }
    // One star per 700 square units, independent of pixel density: 1024 by 512 at density 1 and
    // 2048 by 1024 at density 2 both give 748. The density must not be 0.
    int count = widthPx * heightPx / (pxPerUnit * pxPerUnit * 700);
    sprinkleStars(img, pxPerUnit, count, seed + 99);
    return img;
}

Image salmonSky(int widthPx, int heightPx) {
    Image img(widthPx, heightPx);
    for (int y = 0; y < heightPx; ++y) {
        for (int x = 0; x < widthPx; ++x) {
            double u = double(x) / widthPx, v = double(y) / heightPx;
            // The seeds are constants here, so the result depends on the size alone.
            double n = fractalNoise(u, v, 3, 4, 4242);
            double neb = smoothstep(0.45, 0.85, n);
            uint8_t* p = img.pixel(x, y);
            // few, wide steps so the 16-bit conversion does not band
            p[0] = uint8_t(10 + 150 * neb);
            p[1] = uint8_t(6 + 70 * neb);
            p[2] = uint8_t(20 + 60 * neb);
            p[3] = 255;
        }
    }
    sprinkleStars(img, 1, widthPx * heightPx / 500, 515);
    return img;
}

Image upsell(int widthUnits, int heightUnits, int pxPerUnit) {
    Image background = starfield(widthUnits * pxPerUnit, heightUnits * pxPerUnit, pxPerUnit, 2024);
    Canvas canvas(widthUnits, heightUnits, pxPerUnit);
    cairo_t* cr = canvas.context();
    // The background is in pixels while the canvas is drawn in units, hence the scale of 1 /
    // pxPerUnit. The planets below need it too. It is painted once, outside the copies, as its
    // stars already wrap.
    Canvas::paint(cr, background, 0, 0, 1.0 / pxPerUnit);
    const double W = widthUnits, H = heightUnits;
    // Everything is drawn three times (shifted by one width) so the band wraps.
    for (int copy = -1; copy <= 1; ++copy) {
        // Copy 0 is the picture itself. Copy -1 supplies what runs past the right edge: a fighter
        // at 0.93 W is 120 units wide, and its remainder appears on the left.
        cairo_save(cr);
        cairo_translate(cr, copy * W, 0);
        // The picture is larger than the disc to hold its glow: a radius of 60 takes 120 of the
        // 150 units, and the glow adds 3.6 on either side. The constant seeds make the planets
        // identical in the three copies.
        Image ringed = planet(int(150 * pxPerUnit), 60.0 * pxPerUnit, 31);
        Canvas::paint(cr, ringed, W * 0.06, H * 0.48, 1.0 / pxPerUnit);
        Image small = planet(int(70 * pxPerUnit), 28.0 * pxPerUnit, 57);
        Canvas::paint(cr, small, W * 0.55, H * 0.05, 1.0 / pxPerUnit);
        struct Prop {
            double x, y, size, pose;
            bool chicken;
        };
        const Prop props[] = {{0.02, 0.08, 90, 0.2, true},  {0.36, 0.62, 70, 0.8, true}, {0.68, 0.58, 96, 0.5, true},
                              {0.86, 0.06, 64, 0.1, true},  {0.26, 0.04, 0, 0, false},   {0.93, 0.60, 0, 0, false}};
        for (const Prop& p : props) {
            cairo_save(cr);
            cairo_translate(cr, W * p.x, H * p.y);
            if (p.chicken)
                chickenFront(cr, p.size, p.size * 0.9, p.pose);
            else
                fighterSide(cr, 120, 80);
            cairo_restore(cr);
        }
        // Two titles centred at a quarter and three quarters of the width. With at most 0.42 W
        // allotted to them they span 0.04 to 0.46 and 0.54 to 0.96, so they neither touch nor
        // cross the seam.
        for (int k = 0; k < 2; ++k) {
            fitFontSize(cr, true, "Zavo Dezizode!", W * 0.42, 78);
            centredTextPath(cr, "Zavo Dezizode!", W * (0.25 + 0.5 * k), H * 0.5);
            verticalGradient(cr, H * 0.36, H * 0.64, 0xFFF4A0, 0xFF8020);
            cairo_fill_preserve(cr);
            color(cr, 0x401008);
            cairo_set_line_width(cr, 3.5);
            cairo_stroke(cr);
        }
        cairo_restore(cr);
    }
    Image out = canvas.toImage();
    // Walks the pixels by one running index, with the remainder as column and the quotient as row,
    // and makes them fully opaque. In a width of 100, index 250 is column 50 of row 2.
    for (size_t i = 0; i < size_t(out.width()) * out.height(); ++i)
        out.pixel(int(i % out.width()), int(i / out.width()))[3] = 255;
    return out;
}

} // namespace assets::art
