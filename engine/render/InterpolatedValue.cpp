#include "engine/render/InterpolatedValue.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Easing.h"

namespace {

constexpr float kAnglePi = 3.1415927f;
constexpr float kAngleTwoPi = 6.2831855f;

} // namespace

InterpolatedValue::~InterpolatedValue() = default;

float InterpolatedValue::normaliseAngle(float angle) {
    // fmod keeps the sign of the angle; one more turn and a second fmod make it positive.
    return std::fmod(std::fmod(angle, kAngleTwoPi) + kAngleTwoPi, kAngleTwoPi);
}

float InterpolatedValue::interpolate(std::int32_t kind, float a, float b, float t) {
    const double e = easing::weight(kind, t);
    if (easing::isWideKind(kind))
        return static_cast<float>(static_cast<double>(a) + static_cast<double>(b - a) * e);
    return a + (b - a) * static_cast<float>(e);
}

void InterpolatedValue::update(double, double dt) {
    progress = static_cast<float>(static_cast<double>(progress) + static_cast<double>(speed) * dt);
    // A finished turn may have aimed past 0 or 2pi; bring the target back into
    // range so that the value settles on the normal form of the angle.
    if (bAngle != 0 && progress >= 1.0f)
        target = normaliseAngle(target);
    if (bClamp != 0)
        progress = progress < 0.0f ? 0.0f : std::min(progress, 1.0f);
    value = interpolate(kind, start, target, progress);
}

void InterpolatedValue::setTarget(float newTarget, float newSpeed) {
    if (newSpeed > 0.0f)
        speed = newSpeed;
    start = value;
    if (bAngle != 0) {
        // Aim at the copy of the angle that lies at most half a turn away.
        const float n = normaliseAngle(newTarget);
        const float diff = n - value;
        if (diff > kAnglePi)
            target = n - kAngleTwoPi;
        else if (diff < -kAnglePi)
            target = n + kAngleTwoPi;
        else
            target = n;
    } else {
        target = newTarget;
    }
    progress = 0.0f;
}
