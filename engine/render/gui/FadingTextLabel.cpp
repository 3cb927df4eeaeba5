/*
 * Counts a delay down, then runs elapsed up to duration and derives the alpha from it; draw reads
 * the same counters to decide whether the label shows.
 */
#include "engine/render/gui/FadingTextLabel.h"

#include <algorithm>

FadingTextLabel::FadingTextLabel(float x, float y, float z, const VString& labelText, FontQuad2* font,
                                 VColor colour, std::uint32_t textFlags)
    : TextLabel(x, y, z, font, colour, textFlags, labelText) {}

FadingTextLabel::~FadingTextLabel() = default;

void FadingTextLabel::update(double /*time*/, double dt) {
    if (delay > 0.0) {
        // The update that ends the delay counts its whole dt as shown time.
        delay -= dt;
        if (delay > 0.0)
            return;
    }
    if (elapsed >= duration) {
        if (bDeleteWhenDone)
            pendingDelete = 1;
        return;
    }
    // Capped at the duration, so a fade-out never overshoots below zero.
    elapsed = std::min(elapsed + dt, duration);
    if (!(fadeIn > 0.0) && !(fadeOut > 0.0))
        return; // the caller's alpha stands
    // With duration 2, fadeOut 0.5 and elapsed 1.75 the ratio is 0.5 and the alpha 127.
    double ratio = 1.0;
    if (fadeIn > elapsed)
        ratio = elapsed / fadeIn;
    else if (elapsed > duration - fadeOut)
        ratio = (duration - elapsed) / fadeOut;
    color.a = std::uint8_t(float(ratio) * 255.0f);
}

void FadingTextLabel::draw() {
    if (hidden != 0 || color.a == 0)
        return;
    // The alpha is still the maker's here, so drawing would flash the label before its fade-in.
    if (fadeIn > 0.0 && elapsed == 0.0)
        return;
    if (delay > 0.0 || elapsed >= duration)
        return;
    TextLabel::draw();
}
