#pragma once
// The part of the plane z = 0 that a camera shows, in world units (y up):
// what a dialog's veil covers and what a callout must stay inside.

#include "engine/render/Camera.h"

struct ViewRect {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

// With the eye at (cx, cy, cz) and d = -cz: x from cx - d to cx + d, y from
// cy - d * aspect to cy + d * aspect.
inline ViewRect shownByCamera(const Camera& camera) {
    const float d = -camera.eye.z;
    const float a = camera.aspect;
    return ViewRect{camera.eye.x - d, camera.eye.y + d * a, camera.eye.x + d, camera.eye.y - d * a};
}
