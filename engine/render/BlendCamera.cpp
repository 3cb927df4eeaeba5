#include "engine/render/BlendCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/render/CameraWaypoint.h"
#include "engine/render/Easing.h"

BlendCamera::BlendCamera() : start(eye) {}

BlendCamera::~BlendCamera() = default;

void BlendCamera::update(double time, double dt) {
    if (bBlendAfterUpdate == 0)
        blendUpdate(time, dt);
    Camera::update(time, dt);
}

void BlendCamera::afterUpdate(double time, double dt) {
    if (bBlendAfterUpdate != 0)
        blendUpdate(time, dt);
}

// Each waypoint eases from the result of the ones before it. Once a waypoint
// has arrived, the one before it no longer matters and is dropped, so the
// chain shrinks to the last arrived waypoint, where the camera then rests.
// A waypoint whose curve does not end at its position (no movement, there and
// back) rests where the chain before it stands, so it keeps that chain: were
// it dropped, the camera would jump back to start in the next frame.
Vec3f BlendCamera::followWaypoints(double time, double dt) {
    Vec3f position = start;
    CameraWaypoint* previous = nullptr;
    for (ChildIterator it(this, 0); it.next();) {
        auto* waypoint = dynamic_cast<CameraWaypoint*>(it.current);
        if (waypoint == nullptr)
            continue; // not a stop of the glide
        if (waypoint->delay > 0.0) {
            waypoint->delay -= dt;
        } else {
            waypoint->update(time, dt);
            position = easeVec3(position, waypoint->position, waypoint->kind, waypoint->progress);
            if (previous != nullptr && waypoint->progress >= 1.0f && easing::endsAtTarget(waypoint->kind)) {
                unlinkChild(previous);
                delete previous;
            }
        }
        previous = waypoint;
    }
    return position;
}

// A roll that swings 32 radians of phase per second and shrinks linearly to 0
// as the shake runs out.
void BlendCamera::shake(double dt) {
    if (shakeDuration <= shakeTime)
        return;
    shakeTime = std::min(shakeDuration, shakeTime + dt);
    roll = static_cast<float>(std::cos(shakeTime * 32.0) * (shakeDuration - shakeTime) * shakeAmplitude);
}

void BlendCamera::blendUpdate(double time, double dt) {
    const Vec3f position = followWaypoints(time, dt);
    eye.x = target.x = position.x;
    eye.y = target.y = position.y;
    eye.z = position.z; // the target keeps its depth: the camera looks straight along +z
    shake(dt);
    viewEye = eye;
    viewTarget = target;
}
