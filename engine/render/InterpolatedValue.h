#pragma once
// An animated float: it gains `speed` of progress per second and recomputes
// its value along one of the easing curves (Easing.h) at every update. In angle
// mode the value is in radians and turns the shorter way round. Usually a
// member of its owner, which sets every field and calls update once per frame.
// Main thread only; no allocation.

#include <cstdint>

class InterpolatedValue {
public:
    InterpolatedValue() = default;
    virtual ~InterpolatedValue();

    // Advances progress by speed * dt (time is not used) and recomputes value.
    virtual void update(double time, double dt);

    // Heads from the current value to newTarget. A newSpeed of 0 or less keeps
    // the speed already set.
    void setTarget(float newTarget, float newSpeed);

    // a + (b - a) * e(t) for the kind; t is not clamped, so it extrapolates
    // outside [0, 1]. A kind outside 0..19 is fatal.
    static float interpolate(std::int32_t kind, float a, float b, float t);

    // An angle brought into [0, 2pi) in single precision.
    static float normaliseAngle(float angle);

    float value = 0.0f;
    float speed = 0.0f;
    std::int32_t kind = 0;
    std::uint8_t bClamp = 0;
    std::uint8_t bAngle = 0;
    float start = 0.0f;
    float target = 0.0f;
    float progress = 0.0f;
};
