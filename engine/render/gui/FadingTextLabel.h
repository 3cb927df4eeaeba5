#pragma once
// A text label that waits `delay` seconds, then shows for `duration` seconds,
// fading its colour's alpha in over the first `fadeIn` seconds and out over
// the last `fadeOut`, and flags itself for deletion once the duration is
// over. Its update replaces the label's entirely: no state timer, no
// children. The maker sets the timing after construction. Main thread only.

#include <cstdint>

#include "engine/render/font/TextLabel.h"

class FadingTextLabel : public TextLabel {
public:
    FadingTextLabel(float x, float y, float z, const VString& text, FontQuad2* font, VColor colour,
                    std::uint32_t flags);
    ~FadingTextLabel() override;

    void update(double time, double dt) override;
    // Shown only while visible, not fully transparent, past the delay, after
    // the first counted update of a fade-in and before the duration is over.
    void draw() override;

    std::uint8_t bDeleteWhenDone = 1;
    double delay = 0.0;
    double duration = 999999.0;
    double fadeIn = 0.0;
    double fadeOut = 0.0;
    double elapsed = 0.0;
};
