// Interface pictures. Panels, icons and bars are white: the program tints them.
#include <algorithm>
#include <cmath>

#include "assets/Art.h"
#include "assets/Draw.h"

namespace assets::art {

using namespace draw;

namespace {

// Sets colour, width, round caps and round joins on the context, then strokes the current path and
// empties it. The settings outlive the call, so the public drawing functions bracket their work
// with cairo_save and cairo_restore.
void strokeWhite(cairo_t* cr, double width) {
    color(cr, 0xFFFFFF);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// Like strokeWhite, this uses up the current path. Where a fill and a border share one path, the
// code calls cairo_fill_preserve first instead.
void fillWhite(cairo_t* cr, double alpha = 1.0) {
    color(cr, 0xFFFFFF, alpha);
    cairo_fill(cr);
}

// All measures scale from size and stroke. With centre 16, size 28 and stroke 3, the dot sits at y
// 5.92 with radius 2.1 and the stem runs from 12.64 to 27.2, plus a round cap of 1.5 at both ends.
void infoSign(cairo_t* cr, double cx, double cy, double size, double stroke) {
    circle(cr, cx, cy - size * 0.36, stroke * 0.7);
    fillWhite(cr);
    cairo_move_to(cr, cx, cy - size * 0.12);
    cairo_line_to(cr, cx, cy + size * 0.4);
    strokeWhite(cr, stroke);
}

void questionSign(cairo_t* cr, double cx, double cy, double size, double stroke) {
    // Angles grow clockwise on screen because y points down. The arc starts just above the left
    // side (189 degrees), passes over the top and stops at the lower right (414, that is 54
    // degrees); the next line then pulls it back to the centre as the stem.
    cairo_arc(cr, cx, cy - size * 0.18, size * 0.22, kPi * 1.05, kPi * 2.3);
    cairo_line_to(cr, cx, cy + size * 0.16);
    strokeWhite(cr, stroke);
    circle(cr, cx, cy + size * 0.4, stroke * 0.7);
    fillWhite(cr);
}

void speaker(cairo_t* cr, double cx, double cy, double size, double stroke) {
    // Offsets are fractions of the half size. For size 14 about x 8, s is 7, so the body spans x
    // 1.7 to 8.7 and the outer sound wave reaches 14.65, inside a 16-unit icon.
    double s = size / 2;
    cairo_move_to(cr, cx - s * 0.9, cy - s * 0.3);
    cairo_line_to(cr, cx - s * 0.45, cy - s * 0.3);
    cairo_line_to(cr, cx + s * 0.1, cy - s * 0.8);
    cairo_line_to(cr, cx + s * 0.1, cy + s * 0.8);
    cairo_line_to(cr, cx - s * 0.45, cy + s * 0.3);
    cairo_line_to(cr, cx - s * 0.9, cy + s * 0.3);
    cairo_close_path(cr);
    fillWhite(cr);
    cairo_arc(cr, cx + s * 0.15, cy, s * 0.45, -kPi / 4, kPi / 4);
    strokeWhite(cr, stroke * 0.7);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx + s * 0.15, cy, s * 0.8, -kPi / 4, kPi / 4);
    strokeWhite(cr, stroke * 0.7);
}

// dir is a factor on the x offsets: 1 points right and -1 points left. With centre 16, size 22 and
// dir -1, the tip lands at x 6.76 and the base at 22.6.
void triangle(cairo_t* cr, double cx, double cy, double size, double dir) {
    cairo_move_to(cr, cx + dir * size * 0.42, cy);
    cairo_line_to(cr, cx - dir * size * 0.3, cy - size * 0.42);
    cairo_line_to(cr, cx - dir * size * 0.3, cy + size * 0.42);
    cairo_close_path(cr);
    fillWhite(cr);
}

void gear(cairo_t* cr, double cx, double cy, double r) {
    const int teeth = 8;
    for (int i = 0; i < teeth * 2; ++i) {
        // The circle is cut into 16 sectors of 22.5 degrees, even ones at the full radius and odd
        // ones at 0.76 of it. A sector adds its two end points, so the steps between teeth and
        // gaps come from the line joining one sector to the next.
        double a0 = i * kPi / teeth, a1 = (i + 1) * kPi / teeth;
        double rr = (i % 2 == 0) ? r : r * 0.76;
        if (i == 0)
            cairo_move_to(cr, cx + std::cos(a0) * rr, cy + std::sin(a0) * rr);
        else
            cairo_line_to(cr, cx + std::cos(a0) * rr, cy + std::sin(a0) * rr);
        cairo_line_to(cr, cx + std::cos(a1) * rr, cy + std::sin(a1) * rr);
    }
    cairo_close_path(cr);
    cairo_new_sub_path(cr);
    // The hole must run against the direction of the outline. Cairo's default winding rule then
    // cancels to zero inside it; with a plain cairo_arc the centre would be filled too.
    cairo_arc_negative(cr, cx, cy, r * 0.35, 0, -2 * kPi);
    fillWhite(cr);
}

} // namespace

void panel(cairo_t* cr, double w, double h, PanelStyle style) {
    cairo_save(cr);
    switch (style) {
    case PanelStyle::Simple:
        // The inset is half the border width: a 1.5 stroke centred on 0.75 has its outer edge
        // exactly on the box, so it isn't cut off. The Outline style uses 1 for its stroke of 2
        // for the same reason.
        roundedRect(cr, 0.75, 0.75, w - 1.5, h - 1.5, 3);
        color(cr, 0xFFFFFF, 220.0 / 255);
        // Preserving the path lets the border follow the same shape. strokeWhite resets the source
        // to opaque white, so the border stays solid around a translucent body.
        cairo_fill_preserve(cr);
        strokeWhite(cr, 1.5);
        break;
    case PanelStyle::Filled:
        roundedRect(cr, 0.75, 0.75, w - 1.5, h - 1.5, 3);
        verticalGradient(cr, 0, h, 0xFFFFFF, 0xC4C4C8);
        cairo_fill_preserve(cr);
        strokeWhite(cr, 1.5);
        break;
    case PanelStyle::Outline:
        roundedRect(cr, 1, 1, w - 2, h - 2, 3);
        strokeWhite(cr, 2);
        break;
    case PanelStyle::Translucent:
        roundedRect(cr, 0.75, 0.75, w - 1.5, h - 1.5, 3);
        color(cr, 0xFFFFFF, 96.0 / 255);
        cairo_fill_preserve(cr);
        strokeWhite(cr, 1.5);
        break;
    case PanelStyle::Glow:
        // Strokes are stacked from wide and faint to narrow and strong: width 5.5 at alpha 0.12
        // first, width 1.1 at 0.52 last. The overlap makes the line brightest in the middle. The
        // inset of 3 holds the widest half stroke, 2.75.
        for (int i = 5; i >= 1; --i) {
            roundedRect(cr, 3, 3, w - 6, h - 6, 3);
            color(cr, 0xFFFFFF, 0.12 + 0.1 * (5 - i));
            cairo_set_line_width(cr, i * 1.1);
            cairo_stroke(cr);
        }
        break;
    }
    cairo_restore(cr);
}

void panelArrow(cairo_t* cr, double w, double h, bool withArrow) {
    cairo_save(cr);
    // The shape is laid out on a 64 by 64 grid and stretched to the box. Corners and line width
    // stretch with it, so a box that isn't square gets uneven ones.
    cairo_scale(cr, w / 64, h / 64);
    const double r = 8, top = 3, left = 3, right = 61, bottom = 52;
    // Starts without a current point, since cairo_arc would otherwise draw a line to its
    // beginning. The arcs go clockwise from the top right and Cairo joins them with the straight
    // sides.
    cairo_new_sub_path(cr);
    cairo_arc(cr, right - r, top + r, r, -kPi / 2, 0);
    cairo_arc(cr, right - r, bottom - r, r, 0, kPi / 2);
    // The arrow has to be inserted between the two bottom corners, from right to left, to follow
    // the direction of the outline. The body ends at 52 with or without it, so both forms keep the
    // same body.
    if (withArrow) {
        cairo_line_to(cr, 41, bottom);
        cairo_line_to(cr, 32, 64);
        cairo_line_to(cr, 23, bottom);
    }
    cairo_arc(cr, left + r, bottom - r, r, kPi / 2, kPi);
    cairo_arc(cr, left + r, top + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
    color(cr, 0xFFFFFF, 0.9);
    cairo_fill_preserve(cr);
    strokeWhite(cr, 1.5);
    cairo_restore(cr);
}

void speechBalloon(cairo_t* cr, double w, double h, int variant) {
    cairo_save(cr);
    cairo_scale(cr, w / 96, h / 64);
    const double r = 8, top = 3, left = 6, right = 93, bottom = 52;
    // variant 0 no tail, 1 centred tail, 2 tail on the right, 3 the tail the intro uses
    double tailL = 0, tailR = 0, tipX = 0;
    // The tail base is 12 units wide in the three cases and the tip decides the lean: 48 is midway
    // between 42 and 54, 86 lies right of 70 to 82, and 10 lies left of 14 to 26.
    if (variant == 1) {
        tailL = 42, tailR = 54, tipX = 48;
    } else if (variant == 2) {
        tailL = 70, tailR = 82, tipX = 86;
    } else if (variant == 3) {
        tailL = 14, tailR = 26, tipX = 10;
    }
    cairo_new_sub_path(cr);
    cairo_arc(cr, right - r, top + r, r, -kPi / 2, 0);
    cairo_arc(cr, right - r, bottom - r, r, 0, kPi / 2);
    // Variants are expected to be 0 to 3. Other nonzero values also enter this branch, with base
    // and tip still at x 0. The right end of the base comes first because the outline runs
    // leftwards here.
    if (variant) {
        cairo_line_to(cr, tailR, bottom);
        cairo_line_to(cr, tipX, 63.2);
        cairo_line_to(cr, tailL, bottom);
    }
    cairo_arc(cr, left + r, bottom - r, r, kPi / 2, kPi);
    cairo_arc(cr, left + r, top + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
    color(cr, 0xFFFFFF);
    cairo_fill_preserve(cr);
    color(cr, 0xB8B8B8);
    cairo_set_line_width(cr, 1.5);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void icon16(cairo_t* cr, double w, double h, int index) {
    cairo_save(cr);
    // Coordinates below are on a 16-unit grid. An index outside 0 to 2 draws the speaker.
    cairo_scale(cr, w / 16, h / 16);
    switch (index) {
    case 0:
        infoSign(cr, 8, 8, 13, 2);
        break;
    case 1:
        questionSign(cr, 8, 8, 13, 2);
        break;
    case 2: // pause sign: the in-game menu key
        cairo_rectangle(cr, 4, 2.5, 3, 11);
        cairo_rectangle(cr, 9, 2.5, 3, 11);
        fillWhite(cr);
        break;
    default:
        speaker(cr, 8, 8, 14, 2);
        break;
    }
    cairo_restore(cr);
}

void icon32(cairo_t* cr, double w, double h, int index) {
    cairo_save(cr);
    cairo_scale(cr, w / 32, h / 32);
    // Shared centre, symbol size and stroke on the 32-unit grid. The default branch takes indexes
    // above 14 as well as negative ones, so a new icon needs its own case before it.
    const double c = 16, s = 28, st = 3;
    switch (index) {
    case 0:
        infoSign(cr, c, c, s, st);
        break;
    case 1:
        questionSign(cr, c, c, s, st);
        break;
    case 2: // check mark
        cairo_move_to(cr, 5, 17);
        cairo_line_to(cr, 13, 25);
        cairo_line_to(cr, 27, 7);
        strokeWhite(cr, st + 0.5);
        break;
    case 3: // cross
        cairo_move_to(cr, 7, 7);
        cairo_line_to(cr, 25, 25);
        cairo_move_to(cr, 25, 7);
        cairo_line_to(cr, 7, 25);
        strokeWhite(cr, st + 0.5);
        break;
    case 4: // back arrow: a curve ending in a head pointing left
        cairo_move_to(cr, 25, 25);
        cairo_curve_to(cr, 27, 14, 20, 10, 10, 10);
        strokeWhite(cr, st);
        // The head's base at x 12 lies right of the curve's end at x 10, so the filled triangle
        // covers the round cap of the shaft.
        cairo_move_to(cr, 3, 10);
        cairo_line_to(cr, 12, 3);
        cairo_line_to(cr, 12, 17);
        cairo_close_path(cr);
        fillWhite(cr);
        break;
    case 5:
        triangle(cr, c, c, 22, -1);
        break;
    case 6:
        triangle(cr, c, c, 22, 1);
        break;
    case 7: // notch of the volume bar: 4 x 20 units
        cairo_rectangle(cr, 14, 6, 4, 20);
        fillWhite(cr);
        break;
    case 8:
        speaker(cr, c, c, 26, st);
        break;
    case 9: // joystick
        roundedRect(cr, 6, 21, 20, 7, 2);
        fillWhite(cr);
        cairo_move_to(cr, 16, 22);
        cairo_line_to(cr, 16, 10);
        strokeWhite(cr, st);
        circle(cr, 16, 8, 4.5);
        fillWhite(cr);
        break;
    case 10: // circular arrow
        // The arc covers 1.5 pi, three quarters of a circle, from 63 to 333 degrees. It ends near
        // (24.9, 11.5), inside the triangle that forms the arrowhead.
        cairo_arc(cr, c, c, 10, kPi * 0.35, kPi * 1.85);
        strokeWhite(cr, st);
        cairo_move_to(cr, 27, 3);
        cairo_line_to(cr, 28, 13);
        cairo_line_to(cr, 18.5, 9.5);
        cairo_close_path(cr);
        fillWhite(cr);
        break;
    case 11: // fighter silhouette, nose up
        cairo_move_to(cr, 16, 2);
        cairo_line_to(cr, 19, 12);
        cairo_line_to(cr, 29, 22);
        cairo_line_to(cr, 29, 25);
        cairo_line_to(cr, 19, 23);
        cairo_line_to(cr, 21, 29);
        cairo_line_to(cr, 11, 29);
        cairo_line_to(cr, 13, 23);
        cairo_line_to(cr, 3, 25);
        cairo_line_to(cr, 3, 22);
        cairo_line_to(cr, 13, 12);
        cairo_close_path(cr);
        fillWhite(cr);
        break;
    case 12:
        gear(cr, c, c, 13);
        break;
    case 13: // globe
        circle(cr, c, c, 12);
        strokeWhite(cr, 2.5);
        ellipse(cr, c, c, 5, 12);
        strokeWhite(cr, 2);
        cairo_move_to(cr, 4, c);
        cairo_line_to(cr, 28, c);
        // At 6.5 units from the centre, half a chord of the radius 12 circle is about 10.1. These
        // lines run 9.5 each way and their round caps bring them up to the ring.
        cairo_move_to(cr, 6.5, 9.5);
        cairo_line_to(cr, 25.5, 9.5);
        cairo_move_to(cr, 6.5, 22.5);
        cairo_line_to(cr, 25.5, 22.5);
        strokeWhite(cr, 1.8);
        break;
    case 14:
        triangle(cr, 17, c, 24, 1);
        break;
    default: // quit: door with an arrow leaving it
        cairo_rectangle(cr, 4, 3, 14, 26);
        strokeWhite(cr, 2.5);
        circle(cr, 14, 16, 1.5);
        fillWhite(cr);
        cairo_move_to(cr, 14, 16);
        cairo_line_to(cr, 24, 16);
        strokeWhite(cr, st);
        cairo_move_to(cr, 30, 16);
        cairo_line_to(cr, 23, 10);
        cairo_line_to(cr, 23, 22);
        cairo_close_path(cr);
        fillWhite(cr);
        break;
    }
    cairo_restore(cr);
}

void mousePointer(cairo_t* cr, double w, double h, bool bright) {
    cairo_save(cr);
    cairo_scale(cr, w / 24, h / 32);
    // The tip is kept one unit inside the corner to leave room for the outline, half of whose 1.5
    // width falls outside the shape.
    cairo_move_to(cr, 1, 1);
    cairo_line_to(cr, 1, 25);
    cairo_line_to(cr, 7, 19.5);
    cairo_line_to(cr, 11, 29);
    cairo_line_to(cr, 15.5, 27);
    cairo_line_to(cr, 11.5, 18);
    cairo_line_to(cr, 19.5, 18);
    cairo_close_path(cr);
    fillOutline(cr, bright ? 0xFFFFFF : 0x8C8C94, 0x141418, 1.5);
    cairo_restore(cr);
}

void loadingBar(cairo_t* cr, double w, double h, bool full) {
    cairo_save(cr);
    // Drawn in the caller's units without scaling, so border and corners keep their size however
    // long the bar is. The frame is the same for both states.
    roundedRect(cr, 1, 1, w - 2, h - 2, 5);
    color(cr, 0x000000, 0.5);
    cairo_fill_preserve(cr);
    strokeWhite(cr, 2);
    if (full) {
        // The border covers the outer 2 units, so an inset of 4 leaves a gap of 2 around the
        // filling. Width and height must exceed 8 for it to have any area.
        roundedRect(cr, 4, 4, w - 8, h - 8, 3);
        verticalGradient(cr, 4, h - 4, 0xFFFFFF, 0xB0F0FF);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void scissorWidget(cairo_t* cr, double w, double h) {
    cairo_save(cr);
    cairo_scale(cr, w / 32, h / 32);
    circle(cr, 8, 24, 4);
    circle(cr, 24, 24, 4);
    strokeWhite(cr, 2);
    cairo_move_to(cr, 10.5, 21);
    cairo_line_to(cr, 22, 4);
    cairo_move_to(cr, 21.5, 21);
    cairo_line_to(cr, 10, 4);
    strokeWhite(cr, 2.5);
    double dashes[] = {2, 2};
    // Dashes are set after the handles and blades, which need solid lines, and cairo_restore
    // removes them. Round caps add 0.5 to both ends of a dash at width 1, so the pattern shows as
    // 3 on and 1 off.
    cairo_set_dash(cr, dashes, 2, 0);
    cairo_move_to(cr, 1, 30.5);
    cairo_line_to(cr, 31, 30.5);
    strokeWhite(cr, 1);
    cairo_restore(cr);
}

void highscoreBox(cairo_t* cr, double w, double h, bool cursor) {
    cairo_save(cr);
    roundedRect(cr, 1, 1, w - 2, h - 2, 4);
    // Both branches keep the path and leave the border colour as the source, which the shared
    // stroke below relies on.
    if (cursor) {
        verticalGradient(cr, 0, h, 0xA0E0FF, 0x4080D0);
        cairo_fill_preserve(cr);
        color(cr, 0xFFFFFF);
    } else {
        color(cr, 0x183060, 0.7);
        cairo_fill_preserve(cr);
        color(cr, 0x90D0FF);
    }
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_restore(cr);
}

} // namespace assets::art
