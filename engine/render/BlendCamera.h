#pragma once
// The camera of a ContextBlender: it glides along a chain of CameraWaypoint
// children, each eased in from where the chain before it stands, and it can
// shake by rocking its roll with a decaying oscillation. Unlike a plain camera
// it draws without pixel snapping. Not registered: its class record is the
// Camera's.

#include <cstdint>

#include "engine/render/Camera.h"

class BlendCamera : public Camera {
public:
    // start := the eye the Camera constructor placed.
    BlendCamera();
    ~BlendCamera() override;

    // With bBlendAfterUpdate 0 the blend runs first; then the Camera's
    // (snapped) view derivation.
    void update(double time, double dt) override;
    // With bBlendAfterUpdate 1 the blend runs here, after the context's onUpdate.
    void afterUpdate(double time, double dt) override;
    // Moves the camera along the waypoints, runs the shake, and derives the
    // view from eye and target without snapping.
    virtual void blendUpdate(double time, double dt);

    Vec3f start;
    std::uint8_t bBlendAfterUpdate = 1;
    double shakeDuration = 0.0;
    double shakeTime = 0.0;
    double shakeAmplitude = 0.0; // roll radians per remaining second

private:
    Vec3f followWaypoints(double time, double dt);
    void shake(double dt);
};
