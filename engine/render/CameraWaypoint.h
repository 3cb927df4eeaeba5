#pragma once
// One stop of a BlendCamera's glide: a position reached along an easing curve
// after an optional delay. Owners append waypoints as children of the blend
// camera; the camera counts the delay down, then calls update, which advances
// the progress by speed * dt up to 1. The camera deletes a waypoint once the
// one after it has arrived.

#include <cstdint>

#include "engine/core/VekBase.h"
#include "engine/platform/VekInput.h"

class CameraWaypoint : public VekBase {
public:
    CameraWaypoint() = default;
    CameraWaypoint(const Vec3f& position, std::int32_t kind, float speed, double delay = 0.0);
    ~CameraWaypoint() override;

    // Advances progress by speed * dt, kept at most 1; then the engine object's update.
    void update(double time, double dt) override;

    Vec3f position;
    std::int32_t kind = 1;  // easing kind 0..19
    float progress = 0.0f;  // 0 towards 1
    double delay = 0.0;     // seconds still to wait
    float speed = 1.0f;     // progress per second
};
