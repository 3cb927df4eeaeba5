// Title lettering, credit cards and the pictures with words in them.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "assets/Art.h"
#include "assets/Draw.h"

namespace assets::art {

using namespace draw;

namespace {

// Sets the source but draws nothing and leaves the path intact, so it may be called between
// building a path and filling it. The quick drop between 0.5 and 0.55 gives the look of a
// reflected horizon in metal.
void silverFill(cairo_t* cr, double y0, double y1) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.98, 0.98, 1.0);
    cairo_pattern_add_color_stop_rgb(p, 0.5, 0.70, 0.72, 0.78);
    cairo_pattern_add_color_stop_rgb(p, 0.55, 0.55, 0.57, 0.64);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.88, 0.89, 0.94);
    cairo_set_source(cr, p);
    // The context holds its own reference to the pattern, so ours can be released before the fill
    // happens.
    cairo_pattern_destroy(p);
}

// Text centred in a box, filled with the current gradient builder and outlined.
void lettering(cairo_t* cr, const std::string& text, double cx, double cy, double maxW, double maxSize, bool bold,
               uint32_t top, uint32_t bottom, uint32_t outline, double outlineW) {
    // The size returned also places the gradient, so it spans the letters and not the box: size 50
    // at cy 60 blends from 40 to 80.
    double size = fitFontSize(cr, bold, text, maxW, maxSize);
    centredTextPath(cr, text, cx, cy);
    // The outline goes down first and the fill covers its inner half, so the letters don't get
    // thinner; a width of 2 shows about 1 around them. At width 0 the outline colour is unused.
    if (outlineW > 0) {
        color(cr, outline);
        cairo_set_line_width(cr, outlineW);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    verticalGradient(cr, cy - size * 0.4, cy + size * 0.4, top, bottom);
    cairo_fill(cr);
}

} // namespace

void logoTitle(cairo_t* cr, double w, double h, const std::string& title) {
    cairo_save(cr);
    std::string upper;
    for (char c : title)
        upper += char(std::toupper(static_cast<unsigned char>(c)));
    double size = fitFontSize(cr, true, upper, w * 0.9, h * 0.9);
    cairo_save(cr);
    // Moving the centre to the origin, scaling and moving back stretches the letters by 10 percent
    // in height while the middle stays in place. Without the two moves the title would slide
    // downwards.
    cairo_translate(cr, w / 2, h / 2);
    cairo_scale(cr, 1, 1.1);
    cairo_translate(cr, -w / 2, -h / 2);
    centredTextPath(cr, upper, w / 2, h / 2);
    color(cr, 0x181830);
    // The outline grows with the font, with a floor of 2 so that small titles keep a visible edge.
    // The fill that follows hides its inner half.
    cairo_set_line_width(cr, std::max(2.0, size * 0.09));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, h * 0.15, 0, h * 0.85);
    cairo_pattern_add_color_stop_rgb(p, 0, 1.0, 1.0, 0.92);
    cairo_pattern_add_color_stop_rgb(p, 0.48, 1.0, 0.86, 0.35);
    cairo_pattern_add_color_stop_rgb(p, 0.52, 1.0, 0.62, 0.12);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.95, 0.35, 0.08);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
    cairo_restore(cr);
}

void logoStreak(cairo_t* cr, double w, double h) {
    cairo_save(cr);
    // a light streak left behind by a small fighter racing to the right
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, 0);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.5, 0.9, 1.0, 0.0);
    cairo_pattern_add_color_stop_rgba(p, 0.8, 0.8, 0.95, 1.0, 0.9);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 1);
    cairo_set_source(cr, p);
    // A wedge that starts as a point and is 8 units high at w - 40. The fighter is drawn
    // afterwards from w - 42, so it hides the blunt end.
    cairo_move_to(cr, 4, h / 2);
    cairo_line_to(cr, w - 40, h / 2 - 4);
    cairo_line_to(cr, w - 40, h / 2 + 4);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_save(cr);
    cairo_translate(cr, w - 42, 2);
    fighterSide(cr, 40, h - 4);
    cairo_restore(cr);
    cairo_restore(cr);
}

void studioEmblem(cairo_t* cr, double cx, double cy, double r) {
    // A ring with a stylised "H" whose crossbar is a rising wing stroke.
    circle(cr, cx, cy, r * 0.92);
    cairo_set_line_width(cr, r * 0.14);
    silverFill(cr, cy - r, cy + r);
    cairo_stroke(cr);
    cairo_rectangle(cr, cx - r * 0.48, cy - r * 0.55, r * 0.2, r * 1.1);
    cairo_rectangle(cr, cx + r * 0.28, cy - r * 0.55, r * 0.2, r * 1.1);
    silverFill(cr, cy - r, cy + r);
    cairo_fill(cr);
    // The stroke starts and ends at 0.3 r from the centre, slightly inside the posts, whose inner
    // edges are at 0.28 r. The overlap prevents gaps.
    cairo_move_to(cr, cx - r * 0.3, cy + r * 0.12);
    cairo_curve_to(cr, cx - r * 0.05, cy - r * 0.02, cx + r * 0.1, cy - r * 0.1, cx + r * 0.3, cy - r * 0.22);
    cairo_line_to(cr, cx + r * 0.3, cy + r * 0.0);
    cairo_curve_to(cr, cx + r * 0.1, cy + r * 0.08, cx - r * 0.05, cy + r * 0.18, cx - r * 0.3, cy + r * 0.3);
    cairo_close_path(cr);
    silverFill(cr, cy - r, cy + r);
    cairo_fill(cr);
}

void studioMark(cairo_t* cr, double w, double h) {
    cairo_save(cr);
    // The emblem fills 0.04 to 0.68 of the height, which leaves the strip below for lettering
    // centred at 0.84.
    studioEmblem(cr, w / 2, h * 0.36, h * 0.32);
    lettering(cr, "HALVORN", w / 2, h * 0.84, w * 0.8, h * 0.24, true, 0xF8F8FF, 0x9098A8, 0x000000, 0);
    cairo_restore(cr);
}

void presentsCard(cairo_t* cr, double w, double h) {
    cairo_save(cr);
    color(cr, 0x000000);
    cairo_paint(cr);
    studioEmblem(cr, h * 0.55, h / 2, h * 0.42);
    // The text box begins at 1.15 h, clear of the emblem that ends at 0.97 h. For 400 by 100 it
    // runs from 115 to 365. The card must be wider than 1.5 h for any text width to remain.
    lettering(cr, "Halvorn presents", w / 2 + h * 0.4, h / 2, w - h * 1.5, h * 0.6, true, 0xF8F8FF, 0x8890A0,
              0x000000, 0);
    cairo_restore(cr);
}

void creditCard(cairo_t* cr, double w, double h, int which) {
    cairo_save(cr);
    color(cr, 0x000000);
    cairo_paint(cr);
    // The cards share one layout: emblem around 0.2 w and lettering centred at 0.62 w. A text
    // width of 0.58 w covers 0.33 w to 0.91 w, so the two stay apart while w is above about 2.3 h.
    double ex = w * 0.2, ey = h / 2, er = h * 0.3;
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    switch (which) {
    case 0: // engine card: a hexagon with a spark
        for (int i = 0; i < 6; ++i) {
            // Starting at 30 degrees puts corners at the top and bottom and upright edges at the
            // sides. The first corner moves the pen and the other five draw lines.
            double a = kPi / 6 + i * kPi / 3;
            (i ? cairo_line_to : cairo_move_to)(cr, ex + std::cos(a) * er, ey + std::sin(a) * er);
        }
        cairo_close_path(cr);
        fillOutline(cr, 0x1C4878, 0x60C0FF, 3);
        glow(cr, ex, ey, er * 0.7, 0xC0F0FF, 1);
        color(cr, 0xB0B8C8);
        useFont(cr, false, h * 0.14);
        centredTextPath(cr, "powered by", w * 0.62, h * 0.3);
        cairo_fill(cr);
        lettering(cr, "VekDX", w * 0.62, h * 0.6, w * 0.55, h * 0.4, true, 0xE0F4FF, 0x3890E0, 0x000000, 0);
        break;
    case 1: // a drum-like emblem
        ellipse(cr, ex, ey - er * 0.4, er, er * 0.4);
        fillOutline(cr, 0xF0D080, 0x806020, 2);
        cairo_rectangle(cr, ex - er, ey - er * 0.4, er * 2, er * 0.9);
        color(cr, 0xC04030);
        cairo_fill(cr);
        ellipse(cr, ex, ey + er * 0.5, er, er * 0.4);
        color(cr, 0xC04030);
        cairo_fill(cr);
        // The lid comes last so that it covers the straight upper edge of the body. The ellipse
        // before it rounds off the lower edge.
        ellipse(cr, ex, ey - er * 0.4, er, er * 0.4);
        fillOutline(cr, 0xF8E8B0, 0x806020, 2);
        lettering(cr, "Drumvale", w * 0.62, h / 2, w * 0.58, h * 0.36, true, 0xFFF0C0, 0xE08030, 0x000000, 0);
        break;
    case 2: // a small lantern-like flame
        glow(cr, ex, ey, er * 1.2, 0xFFE080, 0.8);
        cairo_move_to(cr, ex, ey - er);
        cairo_curve_to(cr, ex + er * 0.8, ey, ex + er * 0.5, ey + er * 0.8, ex, ey + er * 0.8);
        cairo_curve_to(cr, ex - er * 0.5, ey + er * 0.8, ex - er * 0.8, ey, ex, ey - er);
        fillOutline(cr, 0xFFF4C0, 0xF0A030, 2);
        lettering(cr, "Lumenkin", w * 0.62, h / 2, w * 0.58, h * 0.36, true, 0xFFFFE0, 0x90E060, 0x000000, 0);
        break;
    default: { // neutral sound card
        cairo_save(cr);
        cairo_translate(cr, ex - er, ey - er);
        // Fits the 32-unit icon into a square of side 2 er whose corner was moved to the origin.
        // Passing 32 by 32 makes icon32's own scaling 1, so the size is set here alone.
        cairo_scale(cr, er * 2 / 32, er * 2 / 32);
        icon32(cr, 32, 32, 8);
        cairo_restore(cr);
        lettering(cr, "STEREO SOUND", w * 0.62, h / 2, w * 0.58, h * 0.3, true, 0xFFFFFF, 0xA0A8B8, 0x000000, 0);
        break;
    }
    }
    cairo_restore(cr);
}

void burgerJoint(cairo_t* cr, double w, double h, bool firstNeonState) {
    cairo_save(cr);
    // A grid of 192 by 120 units, painted from back to front; later shapes cover earlier ones, so
    // the order of the blocks matters.
    cairo_scale(cr, w / 192, h / 120);
    // the asteroid-slab foundation it floats on
    cairo_move_to(cr, 8, 104);
    cairo_curve_to(cr, 40, 122, 150, 122, 184, 104);
    cairo_line_to(cr, 176, 98);
    cairo_line_to(cr, 16, 98);
    cairo_close_path(cr);
    fillOutline(cr, 0x7A6A5A, 0x3A3028, 1.5);
    // building
    cairo_rectangle(cr, 22, 56, 148, 44);
    fillOutline(cr, 0xF0E0C0, 0x504030, 1.5);
    // striped awning
    for (int i = 0; i < 12; ++i) {
        // Twelve stripes of 13 cover x 18 to 174, which overhangs the building by 4 on both sides.
        // Even stripes are red, odd ones white.
        cairo_rectangle(cr, 18 + i * 13, 52, 13, 9);
        color(cr, i % 2 ? 0xFFFFFF : 0xE03030);
        cairo_fill(cr);
    }
    // windows with warm light and a door
    for (int i = 0; i < 3; ++i) {
        cairo_rectangle(cr, 32 + i * 30, 66, 22, 18);
        fillOutline(cr, 0xFFE890, 0x504030, 1.2);
    }
    cairo_rectangle(cr, 128, 66, 24, 34);
    fillOutline(cr, 0x905030, 0x403020, 1.2);
    circle(cr, 147, 84, 1.5);
    color(cr, 0xFFD040);
    cairo_fill(cr);
    // roof sign: a big burger on a pole with the word on a board
    cairo_rectangle(cr, 94, 30, 4, 22);
    color(cr, 0x606870);
    cairo_fill(cr);
    // The two states exchange both neon colours and change nothing else, so alternating them makes
    // the sign blink while the building stays still. neonA colours the halo and the board's frame,
    // neonB the word.
    uint32_t neonA = firstNeonState ? 0xFF4060 : 0x40E0FF;
    uint32_t neonB = firstNeonState ? 0xFFE040 : 0xFF60E0;
    glow(cr, 96, 18, 34, neonA, 0.45);
    ellipse(cr, 96, 10, 20, 8);
    fillOutline(cr, 0xE8A040, 0x603010, 1.2);
    cairo_rectangle(cr, 75, 14, 42, 4);
    color(cr, 0x50B030);
    cairo_fill(cr);
    cairo_rectangle(cr, 76, 18, 40, 5);
    color(cr, 0x703018);
    cairo_fill(cr);
    roundedRect(cr, 76, 22, 40, 6, 3);
    fillOutline(cr, 0xE8A040, 0x603010, 1.2);
    roundedRect(cr, 50, 32, 92, 20, 4);
    fillOutline(cr, 0x202040, neonA, 2.5);
    useFont(cr, true, 14);
    centredTextPath(cr, "BURGERS", 96, 42);
    color(cr, neonB);
    cairo_fill(cr);
    cairo_restore(cr);
}

void talkBubble(cairo_t* cr, double w, double h, const std::string& text, bool tailDownRight) {
    cairo_save(cr);
    color(cr, 0x000000);
    cairo_paint(cr);
    double tail = 12, r = 10;
    // The body gives up 12 units on the side of the tail. At height 60 it spans 2 to 46 with the
    // tail below, or 14 to 58 with the tail above.
    double top = tailDownRight ? 2 : tail + 2, bottom = tailDownRight ? h - tail - 2 : h - 2;
    roundedRect(cr, 2, top, w - 4, bottom - top, r);
    color(cr, 0xFFFFFF);
    cairo_fill(cr);
    // The tail leans towards the speaker: its tip sits beyond its base.
    if (tailDownRight) {
        double tip = w * 0.82;
        // The base reaches 1 unit into the body so that no seam shows between the two white fills.
        // It spans 14 units and ends 12 short of the tip.
        cairo_move_to(cr, tip - 26, bottom - 1);
        cairo_line_to(cr, tip, h - 1);
        cairo_line_to(cr, tip - 12, bottom - 1);
    } else {
        double tip = w * 0.18;
        cairo_move_to(cr, tip + 26, top + 1);
        cairo_line_to(cr, tip, 1);
        cairo_line_to(cr, tip + 12, top + 1);
    }
    cairo_close_path(cr);
    color(cr, 0xFFFFFF);
    cairo_fill(cr);
    // A margin of 12 on both sides, made of the body's inset of 2 and its corner radius of 10,
    // keeps words off the rounded ends. The text is centred on the body, not on the picture, so
    // the tail doesn't shift it.
    fitFontSize(cr, true, text, w - 24, 15);
    centredTextPath(cr, text, w / 2, (top + bottom) / 2);
    color(cr, 0x181830);
    cairo_fill(cr);
    cairo_restore(cr);
}

void followUpTitle(cairo_t* cr, double w, double h) {
    cairo_save(cr);
    color(cr, 0x000000);
    cairo_paint(cr);
    // The 8 units taken off the width leave room for the outline, which adds about 1 on either
    // side of the letters.
    lettering(cr, "OSTRAVEL", w / 2, h / 2, w - 8, h * 0.9, true, 0xC0F0FF, 0x3080E0, 0x101830, 2);
    cairo_restore(cr);
}

} // namespace assets::art
