// Chickens, eggs, drumsticks and feathers.
#include <algorithm>
#include <cmath>

#include "assets/Art.h"
#include "assets/Draw.h"

namespace assets::art {

using namespace draw;

namespace {

constexpr uint32_t kOutline = 0x2A2A30; // stays visible after the classic 16-bit keying
constexpr uint32_t kFeather = 0xFAFAF2;
constexpr uint32_t kFeatherShade = 0xD8D8D0;
constexpr uint32_t kComb = 0xE02828;
// Also the colour of the legs in the front view.
constexpr uint32_t kBeak = 0xF4A81C;
constexpr uint32_t kEye = 0x1C1C24;

// One wing seen from the front: a feather paddle hinged at the shoulder.
void frontWing(cairo_t* cr, double sx, double sy, double angle, double length, double width, double side) {
    cairo_save(cr);
    // The order matters: the origin moves to the shoulder, side mirrors the axes, and only then
    // does the wing turn. With the mirror outside the rotation, one angle raises both wings alike.
    // The angle is negated because cairo's y axis points down.
    cairo_translate(cr, sx, sy);
    cairo_scale(cr, side, 1);
    cairo_rotate(cr, -angle);
    // The paddle starts half a unit behind the hinge, so it overlaps the shoulder instead of just
    // touching it.
    ellipse(cr, length / 2, 0, length / 2 + 0.5, width / 2);
    fillOutline(cr, kFeather, kOutline, 0.9);
    // Feather tips
    color(cr, kFeatherShade);
    for (int i = 0; i < 3; ++i) {
        circle(cr, length * (0.62 + 0.13 * i), width * 0.18, width * 0.22);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// Here r is the pupil's radius and gap the distance of each eye from cx. White, pupil and glint
// are painted in that order, each over the last.
void eyes(cairo_t* cr, double cx, double cy, double gap, double r, bool angry) {
    for (int side = -1; side <= 1; side += 2) {
        double ex = cx + side * gap;
        circle(cr, ex, cy, r * 1.5);
        color(cr, 0xFFFFFF);
        cairo_fill(cr);
        // The pupils shift inwards and down by a fifth of r. Their farthest edge is then about
        // 1.28 r from the eye's centre, still inside the white at 1.5 r.
        circle(cr, ex + side * -0.2 * r, cy + 0.2 * r, r);
        color(cr, angry ? 0x801010 : kEye);
        cairo_fill(cr);
        // The glint is not mirrored: it sits at the upper left in both eyes, as if from one light.
        circle(cr, ex - 0.3 * r, cy - 0.3 * r, r * 0.35);
        color(cr, 0xFFFFFF);
        cairo_fill(cr);
        if (angry) {
            // angry brows: low over the beak, rising outwards
            cairo_move_to(cr, ex - side * 1.8 * r, cy - 1.0 * r);
            cairo_line_to(cr, ex + side * 1.8 * r, cy - 2.8 * r);
            color(cr, kEye);
            cairo_set_line_width(cr, r * 0.9);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
        }
    }
}

// Front view in a 40 x 36 design box.
void frontChickenDesign(cairo_t* cr, double wingDown, bool boss) {
    double angle = (0.9 - 1.6 * wingDown); // radians above horizontal
    // The angle above runs from 0.9 (raised) to -0.7 (lowered) and is level near wingDown 0.56.
    // Wings come first so that the body covers their hinges.
    for (int side = -1; side <= 1; side += 2)
        frontWing(cr, 20 + side * 6.5, 19, angle, 12.5, 6.5, side);
    // legs
    color(cr, kBeak);
    cairo_set_line_width(cr, 1.4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int side = -1; side <= 1; side += 2) {
        // The legs start at y 29, above the body's lower edge at 31, so the body painted next
        // hides their tops. All segments gather in one path and share the single stroke below.
        cairo_move_to(cr, 20 + side * 3, 29);
        cairo_line_to(cr, 20 + side * 3.8, 34);
        cairo_move_to(cr, 20 + side * 3.8, 34);
        cairo_line_to(cr, 20 + side * 2.2, 35);
        cairo_move_to(cr, 20 + side * 3.8, 34);
        cairo_line_to(cr, 20 + side * 5.4, 35);
    }
    cairo_stroke(cr);
    // body
    ellipse(cr, 20, 21.5, 9, 9.5);
    fillOutline(cr, boss ? 0xF4ECD8 : kFeather, kOutline, 1.0);
    ellipse(cr, 20, 24, 5.5, 5);
    color(cr, boss ? 0xE0D2B0 : 0xECECE4);
    cairo_fill(cr);
    // head
    circle(cr, 20, 10.5, 6.5);
    // The head reaches down to y 17 while the body begins at y 12, so it must be painted after the
    // body to stay whole.
    fillOutline(cr, boss ? 0xF4ECD8 : kFeather, kOutline, 1.0);
    // The crown takes the place of the comb. Either one has to follow the head, whose top it
    // overlaps.
    if (boss) {
        // crown
        cairo_move_to(cr, 14.5, 6);
        cairo_line_to(cr, 14.5, 0.8);
        cairo_line_to(cr, 17.2, 3.2);
        cairo_line_to(cr, 20, 0.2);
        cairo_line_to(cr, 22.8, 3.2);
        cairo_line_to(cr, 25.5, 0.8);
        cairo_line_to(cr, 25.5, 6);
        cairo_close_path(cr);
        fillOutline(cr, 0xF8C830, 0x805010, 0.7);
        circle(cr, 20, 4.2, 0.9);
        color(cr, 0xE02040);
        cairo_fill(cr);
    } else {
        for (int i = 0; i < 3; ++i) {
            // The lobes are 2.4 apart with a radius of 2.1, so they merge into one comb; the
            // middle one stands 0.8 higher.
            circle(cr, 17.6 + 2.4 * i, 4.4 - (i == 1 ? 0.8 : 0), 2.1);
            color(cr, kComb);
            cairo_fill(cr);
        }
    }
    eyes(cr, 20, 9.8, 2.6, 1.0, boss);
    // beak and wattle
    cairo_move_to(cr, 18, 12.4);
    cairo_line_to(cr, 22, 12.4);
    cairo_line_to(cr, 20, 15.6);
    cairo_close_path(cr);
    fillOutline(cr, kBeak, 0x905010, 0.5);
    // The wattle's top at y 15.1 overlaps the beak's tip at 15.6, leaving no gap between them.
    ellipse(cr, 20, 16.6, 1.2, 1.5);
    color(cr, kComb);
    cairo_fill(cr);
}

} // namespace

void chickenFront(cairo_t* cr, double w, double h, double wingDown) {
    cairo_save(cr);
    fitDesign(cr, w, h, 40, 36);
    frontChickenDesign(cr, wingDown, false);
    cairo_restore(cr);
}

void chickenBoss(cairo_t* cr, double w, double h, double wingDown) {
    cairo_save(cr);
    fitDesign(cr, w, h, 40, 36);
    // The boss shares the hen's geometry and wing angles; only its colours, crown and angry eyes
    // differ.
    frontChickenDesign(cr, wingDown, true);
    cairo_restore(cr);
}

void chickenTop(cairo_t* cr, double w, double h, double wingPhase) {
    cairo_save(cr);
    fitDesign(cr, w, h, 40, 40);
    // From above a flapping wing looks longest when level and short at either end.
    double level = std::sin(wingPhase * kPi);
    // The reach beyond the wing root goes from 5 at phase 0 or 1 to 14.5 at phase 0.5.
    double span = 5 + 9.5 * level;
    // The two ends of the stroke have equal span and differ only by this offset: the tip lies at y
    // 20 in phase 0 and at y 14 in phase 1, where a smaller y is nearer the beak.
    double sweep = 3 - 6 * wingPhase; // tips lead on the down stroke, trail on the up stroke
    for (int side = -1; side <= 1; side += 2) {
        cairo_save(cr);
        // From here x counts outwards from the centre line, and the mirror turns the one outline
        // into either wing.
        cairo_translate(cr, 20, 0);
        cairo_scale(cr, side, 1);
        // leading edge out to the tip, then a scalloped trailing edge of three feathers
        cairo_move_to(cr, 5, 15.5);
        cairo_curve_to(cr, 5 + span * 0.5, 14 + sweep * 0.5, 5 + span * 0.9, 15 + sweep, 5 + span, 17 + sweep);
        for (int f = 0; f < 3; ++f) {
            // Each curve begins where the last one ended, so x0 and y0 only place its first
            // control point. At phase 0.5 the feathers end at x 14.7, 9.8 and 5, while y moves
            // back by 1.6 each time.
            double x0 = 5 + span * (1 - f / 3.0), x1 = 5 + span * (1 - (f + 1) / 3.0);
            double y0 = 17 + sweep * (1 - f / 3.0) + f * 1.6, y1 = 17 + sweep * (1 - (f + 1) / 3.0) + (f + 1) * 1.6;
            cairo_curve_to(cr, x0, y0 + 3.5, x1 + 1, y1 + 3.5, x1, y1 + 1.5);
        }
        cairo_line_to(cr, 5, 24);
        cairo_close_path(cr);
        // The wing is bright from about phase 0.15 to 0.85 and shaded near both ends of the
        // stroke.
        fillOutline(cr, level > 0.45 ? kFeather : kFeatherShade, kOutline, 0.9);
        cairo_restore(cr);
    }
    // tail fan of three feathers
    for (int f = -1; f <= 1; ++f) {
        // The save and restore keep each feather's turn of 0.45 radians from adding to the next.
        // The roots end up under the body.
        cairo_save(cr);
        rotateAbout(cr, 20, 29, f * 0.45);
        ellipse(cr, 20, 34, 2.2, 4.8);
        fillOutline(cr, kFeatherShade, kOutline, 0.8);
        cairo_restore(cr);
    }
    // body
    ellipse(cr, 20, 22, 7.2, 9.8);
    fillOutline(cr, kFeather, kOutline, 1.0);
    ellipse(cr, 20, 24, 3.5, 5);
    color(cr, 0xEAEAE2);
    cairo_fill(cr);
    // head with beak forward (up), comb along the crown, eyes at the sides
    cairo_move_to(cr, 17.6, 7);
    cairo_line_to(cr, 22.4, 7);
    cairo_line_to(cr, 20, 0.8);
    cairo_close_path(cr);
    // The beak's base at y 7 lies below the top of the head, which is painted next and covers it.
    fillOutline(cr, kBeak, 0x905010, 0.6);
    circle(cr, 20, 10.5, 5.2);
    fillOutline(cr, kFeather, kOutline, 1.0);
    for (int i = 0; i < 3; ++i) {
        // The dots shrink from 1.35 to 0.95 towards the back, so the comb tapers.
        circle(cr, 20, 9.2 + 1.9 * i, 1.35 - 0.2 * i);
        color(cr, kComb);
        cairo_fill(cr);
    }
    for (int side = -1; side <= 1; side += 2) {
        circle(cr, 20 + side * 3.6, 8.6, 1.05);
        color(cr, kEye);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void drumstick(cairo_t* cr, double w, double h) {
    cairo_save(cr);
    fitDesign(cr, w, h, 20, 20);
    // The leg is drawn upright below and turned an eighth of a circle as a whole, gradient
    // included.
    rotateAbout(cr, 10, 10, kPi / 4);
    // bone with two knobs
    cairo_rectangle(cr, 8.9, 1.5, 2.2, 8);
    color(cr, 0xF4F0E0);
    cairo_fill(cr);
    circle(cr, 8.8, 1.8, 1.6);
    circle(cr, 11.2, 1.8, 1.6);
    fillOutline(cr, 0xF8F4E8, 0x706050, 0.5);
    // meat
    cairo_move_to(cr, 9, 7);
    cairo_curve_to(cr, 4, 10, 4.5, 19, 10, 19);
    cairo_curve_to(cr, 15.5, 19, 16, 10, 11, 7);
    cairo_close_path(cr);
    // The inner circle sits up and to the left of the outer one, which puts the light spot off
    // centre.
    cairo_pattern_t* p = cairo_pattern_create_radial(8, 11, 1, 10, 13, 8);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.95, 0.68, 0.32);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.62, 0.30, 0.10);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    color(cr, 0x4A2008);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    ellipse(cr, 8.2, 12, 1.2, 3);
    color(cr, 0xFFE0A0, 0.8);
    cairo_fill(cr);
    cairo_restore(cr);
}

void egg(cairo_t* cr, double w, double h) {
    cairo_save(cr);
    // The inset of 0.6 leaves room for half of the 0.8 outline, so the frame does not clip it. The
    // shape follows w and h directly, so the line keeps its width at any frame size.
    cairo_move_to(cr, w / 2, 0.6);
    cairo_curve_to(cr, w - 0.6, 0.6, w - 0.6, h - 0.6, w / 2, h - 0.6);
    cairo_curve_to(cr, 0.6, h - 0.6, 0.6, 0.6, w / 2, 0.6);
    cairo_close_path(cr);
    cairo_pattern_t* p = cairo_pattern_create_radial(w * 0.38, h * 0.35, 0.5, w / 2, h / 2, w * 0.7);
    cairo_pattern_add_color_stop_rgb(p, 0, 1, 1, 0.98);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.86, 0.82, 0.72);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    color(cr, 0x605848);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void eggSplat(cairo_t* cr, double w, double h, double t) {
    cairo_save(cr);
    double cx = w / 2, base = h - 1;
    // egg white spreading flat
    double spread = 4 + t * (w / 2 - 5);
    // As the white flattens from 5 to 2 units its centre drops by half as much, so its lower edge
    // stays at base + 0.5.
    double tall = 5 - 3 * t;
    ellipse(cr, cx, base - tall / 2, spread, tall / 2 + 0.5);
    fillOutline(cr, 0xF4F4EC, 0x909088, 0.6);
    // yolk
    ellipse(cr, cx, base - tall / 2 - 0.3, 2.2 + 1.6 * t, 1.6 + 0.6 * (1 - t));
    // The yolk widens from 2.2 to 3.8 while its half-height shrinks from 2.2 to 1.6.
    fillOutline(cr, 0xFFC020, 0xC07010, 0.5);
    // shell pieces flying apart then lying
    for (int side = -1; side <= 1; side += 2) {
        double sx = cx + side * (3 + t * (w / 2 - 5));
        // The sine lifts the pieces and returns to 0 at t = 0.625; the min then holds them at base
        // - 4 while they go on sliding outwards. At t = 0.3 they are about 4.2 units higher than
        // that.
        double sy = base - 4 - 6 * std::sin(std::min(t * 1.6, 1.0) * kPi) * (1 - t);
        cairo_save(cr);
        // Moving before turning makes each piece spin about its own centre, in opposite directions
        // on the two sides.
        cairo_translate(cr, sx, sy);
        cairo_rotate(cr, side * (0.4 + 1.6 * t));
        cairo_move_to(cr, -3, 0);
        cairo_line_to(cr, -1.6, -1);
        cairo_line_to(cr, 0, 0.2);
        cairo_line_to(cr, 1.5, -1);
        cairo_line_to(cr, 3, 0);
        // This half circle bulges downwards and closes the bowl under the jagged edge.
        cairo_arc(cr, 0, 0, 3, 0, kPi);
        cairo_close_path(cr);
        fillOutline(cr, 0xF0ECE0, 0x605848, 0.6);
        cairo_restore(cr);
    }
    cairo_restore(cr);
}

void feather(cairo_t* cr, double w, double h) {
    cairo_save(cr);
    fitDesign(cr, w, h, 12, 12);
    cairo_move_to(cr, 6, 0.6);
    cairo_curve_to(cr, 9.6, 3, 8.6, 8, 6.2, 10.2);
    cairo_curve_to(cr, 3.6, 8, 2.6, 3, 6, 0.6);
    cairo_close_path(cr);
    fillOutline(cr, 0xFCFCF8, 0x707078, 0.5);
    // The quill runs on to y 11.5, past the vane's end at 10.2, which leaves a short bare shaft.
    cairo_move_to(cr, 6, 1.5);
    cairo_curve_to(cr, 6.4, 5, 6.2, 8, 5.6, 11.5);
    color(cr, 0xA8A8B0);
    cairo_set_line_width(cr, 0.5);
    cairo_stroke(cr);
    cairo_restore(cr);
}

} // namespace assets::art
