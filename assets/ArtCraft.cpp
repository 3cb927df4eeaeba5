// The fighter, its weapons and markers.
#include <algorithm>
#include <cmath>

#include "assets/Art.h"
#include "assets/Draw.h"

namespace assets::art {

using namespace draw;

namespace {

// Both fighter views share these colours. The ghost swaps the fills for pale blues and white but
// keeps kHullDark for its wing and fin outlines, so a change to that one shows in all three
// drawings.
constexpr uint32_t kHull = 0xD0D8E8;
constexpr uint32_t kHullDark = 0x4A5468;
constexpr uint32_t kWing = 0x2E62C8;
constexpr uint32_t kStripe = 0xE43838;
constexpr uint32_t kCanopy = 0x68E4FF;

// Fighter from above, nose up, in a 48 x 40 design box; `roll` in radians.
void fighterDesign(cairo_t* cr, double roll, bool ghost) {
    // A rolled craft seen from above looks narrower by the cosine of the roll: at 1 radian the
    // factor is 0.54, so a half span of 22.5 becomes about 12.2. The roll must stay short of a
    // quarter turn, where the factor reaches 0 and cairo rejects the matrix.
    double squeeze = std::cos(roll);
    double alpha = ghost ? 0.55 : 1.0;
    // Shifting by 24 before and after the scale keeps the centre line fixed; scaling alone would
    // pull the craft towards the left edge. The changed transform is left on the context, so
    // callers wrap this function in a save and restore.
    cairo_translate(cr, 24, 0);
    cairo_scale(cr, squeeze, 1);
    cairo_translate(cr, -24, 0);
    // Wings: the wing that dips (roll side) is darker, the other catches the light.
    for (int side = -1; side <= 1; side += 2) {
        // Multiplying the offsets by side mirrors the wing about x = 24, putting the tips at 1.5
        // and 46.5.
        cairo_move_to(cr, 24 + side * 3, 13);
        cairo_line_to(cr, 24 + side * 22.5, 29);
        cairo_line_to(cr, 24 + side * 22.5, 33);
        cairo_line_to(cr, 24 + side * 4, 31);
        cairo_close_path(cr);
        // With roll 0.5 the sine is 0.48, so the right wing turns dark and the left one light.
        // Rolls up to about 0.2 stay within the threshold and leave both wings in kWing.
        double lit = side * std::sin(roll); // > 0: this wing is lower
        uint32_t wing = ghost ? 0xA0C8FF : (lit > 0.2 ? 0x1E4490 : (lit < -0.2 ? 0x4A86F0 : kWing));
        fillOutline(cr, wing, kHullDark, 1.0, alpha);
        // wing stripe and tip cannon
        cairo_move_to(cr, 24 + side * 9, 21);
        cairo_line_to(cr, 24 + side * 19, 28.5);
        color(cr, ghost ? 0xFFFFFF : kStripe, alpha);
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
        // The 0.8 is half the barrel width and is not mirrored, because a rectangle grows to the
        // right on both sides. Each barrel is thus centred on its wing tip.
        cairo_rectangle(cr, 24 + side * 22.5 - 0.8, 24, 1.6, 6);
        color(cr, ghost ? 0xFFFFFF : kHullDark, alpha);
        cairo_fill(cr);
    }
    // tail fins
    for (int side = -1; side <= 1; side += 2) {
        cairo_move_to(cr, 24 + side * 2, 30);
        cairo_line_to(cr, 24 + side * 9, 37);
        cairo_line_to(cr, 24 + side * 9, 39);
        cairo_line_to(cr, 24 + side * 2, 37);
        cairo_close_path(cr);
        // Fins and wings are painted before the fuselage, which then covers their inner ends.
        fillOutline(cr, ghost ? 0xC0D8FF : kHull, kHullDark, 0.8, alpha);
    }
    // fuselage
    cairo_move_to(cr, 24, 0.8);
    cairo_curve_to(cr, 28, 8, 28.5, 26, 27.5, 37);
    cairo_line_to(cr, 20.5, 37);
    cairo_curve_to(cr, 19.5, 26, 20, 8, 24, 0.8);
    cairo_close_path(cr);
    // The ghost stops at a plain silhouette: the gradient, nose stripe, canopy and nozzle below
    // would make it look like a solid craft.
    if (ghost) {
        color(cr, 0xE0F0FF, alpha);
        cairo_fill(cr);
        return;
    }
    verticalGradient(cr, 0, 37, 0xF4F8FF, 0x98A4BC);
    // Preserving the path lets the stroke below follow the same hull outline; a plain fill would
    // clear it.
    cairo_fill_preserve(cr);
    color(cr, kHullDark);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    // nose stripe and canopy
    cairo_move_to(cr, 24, 3);
    cairo_line_to(cr, 24, 9);
    color(cr, kStripe);
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    // The canopy slides against the roll, by at most 0.8 design units before the squeeze, to hint
    // at depth. The highlight drawn after it stays put.
    ellipse(cr, 24 - std::sin(roll) * 0.8, 15, 2.2, 4.2);
    fillOutline(cr, kCanopy, 0x206080, 0.6);
    ellipse(cr, 23.3, 13.6, 0.7, 1.6);
    color(cr, 0xFFFFFF, 0.9);
    cairo_fill(cr);
    // engine nozzle
    cairo_rectangle(cr, 21.5, 35.5, 5, 3);
    color(cr, 0x505868);
    cairo_fill(cr);
}

} // namespace

void fighterTop(cairo_t* cr, double w, double h, double bank) {
    cairo_save(cr);
    fitDesign(cr, w, h, 48, 40);
    // Bank is used directly as radians, so full bank is about 57 degrees and positive values lower
    // the right wing.
    fighterDesign(cr, bank * 1.0, false);
    cairo_restore(cr);
}

void fighterSide(cairo_t* cr, double w, double h) {
    cairo_save(cr);
    fitDesign(cr, w, h, 96, 64);
    // engine glow behind the tail
    glow(cr, 12, 38, 12, 0xFFB040, 0.9);
    // The pale core goes over the wider orange glow, and both come before the hull so that the
    // tail overlaps them.
    glow(cr, 12, 38, 6, 0xFFFFE0, 1.0);
    // far wing
    cairo_move_to(cr, 44, 34);
    cairo_line_to(cr, 64, 18);
    cairo_line_to(cr, 70, 18);
    cairo_line_to(cr, 62, 34);
    cairo_close_path(cr);
    // This is the same dark blue as a lowered wing in the top view, which sets the far wing apart
    // from the near one. Its root at y 34 lies inside the hull drawn later, so the join is hidden.
    fillOutline(cr, 0x1E4490, kHullDark, 1.2);
    // tail fin
    cairo_move_to(cr, 18, 32);
    cairo_line_to(cr, 12, 12);
    cairo_line_to(cr, 20, 12);
    cairo_line_to(cr, 32, 32);
    cairo_close_path(cr);
    fillOutline(cr, kWing, kHullDark, 1.2);
    // fuselage
    cairo_move_to(cr, 14, 32);
    cairo_curve_to(cr, 40, 26, 70, 26, 92, 38);
    cairo_curve_to(cr, 70, 46, 40, 48, 14, 44);
    cairo_close_path(cr);
    verticalGradient(cr, 26, 48, 0xF4F8FF, 0x8890A8);
    cairo_fill_preserve(cr);
    color(cr, kHullDark);
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    cairo_move_to(cr, 22, 38);
    cairo_line_to(cr, 84, 38);
    color(cr, kStripe);
    cairo_set_line_width(cr, 2.4);
    cairo_stroke(cr);
    // canopy
    cairo_move_to(cr, 52, 30);
    cairo_curve_to(cr, 56, 20, 70, 20, 76, 31);
    cairo_close_path(cr);
    // The canopy's base lies slightly below the hull's upper edge, so it has to be painted after
    // the hull to stay whole.
    fillOutline(cr, kCanopy, 0x206080, 1.0);
    ellipse(cr, 62, 25, 4, 1.5);
    color(cr, 0xFFFFFF, 0.85);
    cairo_fill(cr);
    // near wing
    cairo_move_to(cr, 36, 42);
    cairo_line_to(cr, 62, 42);
    cairo_line_to(cr, 50, 60);
    cairo_line_to(cr, 40, 60);
    cairo_close_path(cr);
    fillOutline(cr, kWing, kHullDark, 1.2);
    // nozzle
    cairo_rectangle(cr, 10, 33, 5, 10);
    // Painted late to cover the blunt tail, which starts at x 14, inside the nozzle's span of 10
    // to 15.
    fillOutline(cr, 0x606878, kHullDark, 1.0);
    cairo_restore(cr);
}

void missile(cairo_t* cr, double w, double h) {
    cairo_save(cr);
    fitDesign(cr, w, h, 16, 16);
    glow(cr, 8, 14, 3, 0xFFA020, 0.9);
    // fins
    cairo_move_to(cr, 8, 9);
    cairo_line_to(cr, 11, 13);
    cairo_line_to(cr, 5, 13);
    cairo_close_path(cr);
    color(cr, 0xC02020);
    cairo_fill(cr);
    // body and tip
    roundedRect(cr, 6.6, 3, 2.8, 10, 1);
    // The body spans x 6.6 to 9.4 and hides the middle of the fin triangle, leaving a fin showing
    // on each side.
    fillOutline(cr, 0xF8F8F8, 0x505060, 0.5);
    // The tip starts one unit below the body's top and has the same width, so it covers the
    // rounded shoulders.
    cairo_move_to(cr, 6.6, 4);
    cairo_line_to(cr, 8, 0.8);
    cairo_line_to(cr, 9.4, 4);
    cairo_close_path(cr);
    color(cr, 0xE82020);
    cairo_fill(cr);
    cairo_restore(cr);
}

void exhaust(cairo_t* cr, double w, double h, int flicker, bool blue) {
    cairo_save(cr);
    // Any nonzero flicker gives the shorter, wider flame. In a 16 x 16 frame the length drops from
    // 15.2 to 12.5 and the half-width grows from 5.8 to 6.7.
    double length = flicker ? h * 0.78 : h * 0.95;
    double width = flicker ? w * 0.42 : w * 0.36;
    uint32_t outer = blue ? 0x3090FF : 0xFF7818;
    uint32_t inner = blue ? 0xC8F8FF : 0xFFF070;
    cairo_move_to(cr, w / 2 - width, 0.5);
    // The last control point sits on the centre line, so both sides run into the tip as a narrow
    // point.
    cairo_curve_to(cr, w / 2 - width, length * 0.5, w / 2, length * 0.8, w / 2, length);
    cairo_curve_to(cr, w / 2, length * 0.8, w / 2 + width, length * 0.5, w / 2 + width, 0.5);
    cairo_close_path(cr);
    color(cr, outer, 0.9);
    cairo_fill(cr);
    ellipse(cr, w / 2, length * 0.28, width * 0.5, length * 0.28);
    color(cr, inner);
    cairo_fill(cr);
    cairo_restore(cr);
}

void crystal(cairo_t* cr, double w, double h) {
    cairo_save(cr);
    fitDesign(cr, w, h, 16, 16);
    glow(cr, 8, 8, 7.5, 0x40E0FF, 0.7);
    cairo_move_to(cr, 8, 0.8);
    cairo_line_to(cr, 10.2, 8);
    cairo_line_to(cr, 8, 15.2);
    cairo_line_to(cr, 5.8, 8);
    cairo_close_path(cr);
    fillOutline(cr, 0x90F4FF, 0x20A0D0, 0.6);
    cairo_move_to(cr, 8, 2.5);
    cairo_line_to(cr, 8, 12);
    color(cr, 0xFFFFFF);
    cairo_set_line_width(cr, 0.9);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void shield(cairo_t* cr, double w, double h, double strength) {
    cairo_save(cr);
    // The margin of one unit needs a frame larger than 2 units each way, or the radius is not
    // positive.
    double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 1;
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    // Even at strength 0 a quarter of the opacity remains; strength 1 gives 0.9.
    double a = 0.25 + 0.65 * strength;
    // The centre is almost clear, the ring peaks at 93% of the radius, and the last stop is fully
    // transparent so the rim fades without a hard edge.
    cairo_pattern_add_color_stop_rgba(p, 0.0, 0.3, 0.9, 1.0, 0.05 * a);
    cairo_pattern_add_color_stop_rgba(p, 0.75, 0.3, 0.9, 1.0, 0.25 * a);
    cairo_pattern_add_color_stop_rgba(p, 0.93, 0.6, 1.0, 1.0, 0.9 * a);
    cairo_pattern_add_color_stop_rgba(p, 1.0, 0.3, 0.9, 1.0, 0.0);
    cairo_set_source(cr, p);
    circle(cr, cx, cy, r);
    cairo_fill(cr);
    // The context holds its own reference to the pattern, so only the local one is dropped here.
    cairo_pattern_destroy(p);
    ellipse(cr, cx - r * 0.35, cy - r * 0.45, r * 0.28, r * 0.14);
    color(cr, 0xFFFFFF, 0.5 * a);
    cairo_fill(cr);
    cairo_restore(cr);
}

void mousePredictor(cairo_t* cr, double w, double h, int style) {
    cairo_save(cr);
    double cx = w / 2, cy = h / 2;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 2);
    // Only style 0 keeps this green; the other styles choose their own colours. Sizes are fixed
    // units around the centre and do not follow w and h.
    color(cr, 0x80FF80);
    switch (style) {
    case 0: // crosshair ring
        circle(cr, cx, cy, 9);
        cairo_stroke(cr);
        // Four ticks a quarter turn apart run from 5 to 14 units out, crossing the ring at 9. With
        // the round cap they reach 15, so the mark needs a frame of 30 units.
        for (int i = 0; i < 4; ++i) {
            double a = i * kPi / 2;
            cairo_move_to(cr, cx + std::cos(a) * 5, cy + std::sin(a) * 5);
            cairo_line_to(cr, cx + std::cos(a) * 14, cy + std::sin(a) * 14);
        }
        cairo_stroke(cr);
        break;
    case 1: // cross
        color(cr, 0xFFE040);
        cairo_move_to(cr, cx - 8, cy - 8);
        cairo_line_to(cr, cx + 8, cy + 8);
        cairo_move_to(cr, cx + 8, cy - 8);
        cairo_line_to(cr, cx - 8, cy + 8);
        cairo_stroke(cr);
        break;
    case 2: // triangle
        color(cr, 0x40FFFF);
        cairo_move_to(cr, cx, cy - 10);
        cairo_line_to(cr, cx + 9, cy + 7);
        cairo_line_to(cr, cx - 9, cy + 7);
        cairo_close_path(cr);
        cairo_stroke(cr);
        break;
    case 3: // circle
        color(cr, 0xFF80FF);
        circle(cr, cx, cy, 10);
        cairo_stroke(cr);
        break;
    default: // ghost fighter
        // Centres a 30 x 25 ghost: in a 32 x 32 frame the offset is 1 and 3.5. Both scale factors
        // are 0.625, so the craft keeps its proportions. Every style outside 0 to 3 lands here.
        cairo_translate(cr, (w - 30) / 2, (h - 25) / 2);
        cairo_scale(cr, 30.0 / 48, 25.0 / 40);
        fighterDesign(cr, 0, true);
        break;
    }
    cairo_restore(cr);
}

} // namespace assets::art
