// The classic program's opening animation: on black, the studio emblem gathers from
// light streaks, the name sweeps in and a glint crosses it.
#include <algorithm>
#include <cmath>

#include "assets/Art.h"
#include "assets/Canvas.h"
#include "assets/Draw.h"
#include "assets/Generators.h"
#include "assets/IntroAnimation.h"
#include "assets/UanEncoder.h"

namespace assets {

namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr int kGather = 24, kSweep = 20, kGlint = 16;
constexpr double kEmblemX = 320, kEmblemY = 200, kEmblemR = 70;

double ease(double t) { return 1 - std::pow(1 - std::clamp(t, 0.0, 1.0), 3); }

void nameText(cairo_t* cr, double x) {
    draw::useFont(cr, true, 56);
    draw::centredTextPath(cr, "HALVORN", x, 330);
}

Image drawIntroFrame(int f) {
    return Canvas::render(kWidth, kHeight, 1, [f](cairo_t* cr, double, double) {
        draw::color(cr, 0x000000);
        cairo_paint(cr);
        double gather = ease(double(f) / kGather);
        // streaks flying in from all sides towards the ring
        if (f < kGather + 4) {
            for (int k = 0; k < 10; ++k) {
                double a = k * 2 * draw::kPi / 10 + 0.3;
                double far = 420 * (1 - gather) + kEmblemR;
                double x0 = kEmblemX + std::cos(a) * far, y0 = kEmblemY + std::sin(a) * far;
                double x1 = kEmblemX + std::cos(a) * (far + 120 * (1 - gather));
                double y1 = kEmblemY + std::sin(a) * (far + 120 * (1 - gather));
                cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
                double fade = std::max(0.0, 1 - std::max(0, f - kGather) / 4.0);
                cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, fade);
                cairo_pattern_add_color_stop_rgba(p, 1, 0.4, 0.7, 1, 0);
                cairo_set_source(cr, p);
                cairo_set_line_width(cr, 3);
                cairo_move_to(cr, x0, y0);
                cairo_line_to(cr, x1, y1);
                cairo_stroke(cr);
                cairo_pattern_destroy(p);
            }
        }
        cairo_push_group(cr);
        art::studioEmblem(cr, kEmblemX, kEmblemY, kEmblemR);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, std::clamp((f - kGather * 0.4) / (kGather * 0.6), 0.0, 1.0));
        if (f >= kGather) {
            double t = ease(double(f - kGather) / kSweep);
            nameText(cr, 320 + 360 * (1 - t));
            draw::verticalGradient(cr, 300, 360, 0xF8F8FF, 0x8890A0, t);
            cairo_fill(cr);
        }
        if (f >= kGather + kSweep) {
            // a glint travelling left to right over the name
            double g = double(f - kGather - kSweep) / (kGlint - 1);
            double gx = 150 + 340 * g;
            nameText(cr, 320);
            cairo_save(cr);
            cairo_clip(cr);
            cairo_pattern_t* p = cairo_pattern_create_linear(gx - 30, 0, gx + 30, 0);
            cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0);
            cairo_pattern_add_color_stop_rgba(p, 0.5, 1, 1, 1, 0.9);
            cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
            cairo_set_source(cr, p);
            cairo_paint(cr);
            cairo_pattern_destroy(p);
            cairo_restore(cr);
        }
    });
}

} // namespace

int introFrameCount() { return kGather + kSweep + kGlint; }

Image introFrame(int frame) { return drawIntroFrame(frame); }

void generateIntroAnimation(const Output& out) {
    UanEncoder uan(kWidth, kHeight, 40);
    uan.loadSound("sfx/logo-sting.wav");
    uan.playSound(0, false);
    for (int f = 0; f < introFrameCount(); ++f)
        uan.frame(introFrame(f));
    uan.frame(introFrame(kGather + kSweep)); // the finished picture, glint gone
    uan.wait(1500);
    writeFile(out.classicPath("gfx/halvorn.uan"), uan.finish());
}

} // namespace assets
