#pragma once
// A renderable that waits `delay` seconds, then shows its skin for `duration`
// seconds, fading its colour's alpha in over the first `fadeIn` seconds and
// out over the last `fadeOut`, and flags itself for deletion once the
// duration is over. The maker sets skin, place and the timing after
// construction. Main thread only.

#include <cstdint>

#include "engine/render/Renderable.h"

class TimedRenderable : public Renderable {
public:
    TimedRenderable();
    ~TimedRenderable() override;

    // The object's own update (state timer, children) first, then the timing.
    void update(double time, double dt) override;
    // Drawn from its first counted update after the delay until it is
    // deleted, also past the end of its duration.
    void draw() override;

    std::uint8_t bDeleteWhenDone = 1;
    double delay = 0.0;
    double duration = 999999.0;
    double fadeIn = 0.0;
    double fadeOut = 0.0;
    double elapsed = 0.0;
};
