#include "engine/render/TimedRenderable.h"

#include <algorithm>

TimedRenderable::TimedRenderable() = default;

TimedRenderable::~TimedRenderable() = default;

void TimedRenderable::update(double time, double dt) {
    VekBase::update(time, dt);
    if (delay > 0.0) {
        delay -= dt;
        if (delay > 0.0)
            return;
    }
    if (elapsed >= duration) {
        if (bDeleteWhenDone)
            pendingDelete = 1;
        return;
    }
    // Not capped at the duration: a last step that overshoots it gives a
    // negative fade-out ratio, which ends as alpha 0.
    elapsed += dt;
    double ratio;
    if (fadeIn > 0.0 && fadeIn > elapsed) {
        ratio = elapsed / fadeIn;
    } else if (fadeOut > 0.0 && elapsed > duration - fadeOut) {
        ratio = (duration - elapsed) / fadeOut;
    } else {
        color.a = 255;
        return;
    }
    const float clamped = std::clamp(float(ratio), 0.0f, 1.0f);
    color.a = std::uint8_t(clamped * 255.0f);
}

void TimedRenderable::draw() {
    // With a fade-in, nothing shows before the first counted step, so the
    // object never flashes at its full alpha.
    if (fadeIn > 0.0 && elapsed == 0.0)
        return;
    if (delay > 0.0)
        return;
    Renderable::draw();
}
