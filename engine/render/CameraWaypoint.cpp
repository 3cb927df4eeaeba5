/*
 * Advances a stop's progress at a steady rate; the easing is applied by the camera that reads it.
 */
#include "engine/render/CameraWaypoint.h"

#include <algorithm>

CameraWaypoint::CameraWaypoint(const Vec3f& position, std::int32_t kind, float speed, double delay)
    : position(position), kind(kind), delay(delay), speed(speed) {}

CameraWaypoint::~CameraWaypoint() = default;

void CameraWaypoint::update(double time, double dt) {
    // Speed 0.5 reaches 1 after 2 seconds.
    progress = std::min(1.0f, static_cast<float>(static_cast<double>(progress) + static_cast<double>(speed) * dt));
    VekBase::update(time, dt);
}
