/*
 * Turns an eye, a target and a roll into the view and projection matrices that draw hands to the
 * graphics service. update copies eye and target into viewEye and viewTarget, and view reads just
 * these copies, so a moved eye shows after the next update. worldToScreen bypasses both the copies
 * and the matrices.
 */
#include "engine/render/Camera.h"

#include <bit>
#include <cmath>

#include "engine/core/ClassInfo.h"
#include "engine/core/Vek.h"
#include "engine/platform/VekGraphics.h"

namespace {

// The design view, for cameras made while there is no graphics service.
constexpr std::int32_t kDesignWidth = 640;
constexpr float kDesignAspect = 0.75f;

std::int32_t viewWidth() { return vek && vek->graphics ? vek->graphics->gameWidth : kDesignWidth; }

// 1 + 2^-20: the depth scale that puts depth 1 at view distance 2^20 + 1.
const float kDepthScale = std::bit_cast<float>(0x3F800008u);

} // namespace

ClassInfo& Camera::staticClassInfo() {
    static ClassInfo record(classNameHash(U"Camera"), U"Camera", &VekBase::staticClassInfo(), sizeof(Camera),
                            &createAs<Camera, BasicLink>);
    return record;
}

ClassInfo* Camera::classInfo() const { return &staticClassInfo(); }

Camera::Camera() {
    // At 90 degrees across, half the width away shows the full width: for 640, eye.z is -320 and x
    // spans -320 to 320.
    eye.z = -static_cast<float>(viewWidth()) / 2.0f;
    aspect = vek && vek->graphics ? vek->graphics->gameAspect : kDesignAspect;
    // Fills viewEye and viewTarget so that view works before the first frame. Inside a constructor
    // this call runs Camera's own update, even when a derived camera is being built.
    update(0.0, 0.0);
}

Camera::~Camera() = default;

void Camera::update(double, double) {
    viewEye = eye;
    viewTarget = target;
    if (bSnapToPixel != 0) {
        // Truncation goes towards zero: 2.7 becomes 2 and -2.7 becomes -2.
        viewEye.x = std::trunc(viewEye.x);
        viewEye.y = std::trunc(viewEye.y);
        viewTarget.x = std::trunc(viewTarget.x);
        viewTarget.y = std::trunc(viewTarget.y);
    }
}

Matrix4 Camera::projection() const {
    Matrix4 p;
    p.setIdentity();
    p.at(0, 0) = 1.0f;
    p.at(1, 1) = 2.0f / (aspect + aspect);
    p.at(2, 2) = kDepthScale;
    // Makes w the view depth z, so the stored depth is kDepthScale * (z - 1) / z.
    p.at(2, 3) = 1.0f;
    p.at(3, 2) = -kDepthScale;
    p.at(3, 3) = 0.0f;
    return p;
}

Matrix4 Camera::view() const {
    const float from[3] = {viewEye.x, viewEye.y, viewEye.z};
    const float to[3] = {viewTarget.x, viewTarget.y, viewTarget.z};
    const float up[3] = {std::sin(roll), std::cos(roll), 0.0f};
    return Matrix4::lookAt(from, to, up);
}

void Camera::draw() {
    VekGraphics* graphics = vek->graphics;
    if (graphics == nullptr || !graphics->dx_context)
        return; // nothing to draw into without a device
    graphics->setProjectionMatrix(projection());
    graphics->setViewMatrix(view());
}

void Camera::afterUpdate(double, double) {}

Vec3f Camera::worldToScreen(const Vec3f& point) const {
    const float depth = target.z - eye.z;
    // With eye.z -320, width 640 and aspect 0.75, the world origin has scale 1 and lands at (320,
    // 240), the middle.
    const float scale = (point.z - eye.z) / (static_cast<float>(viewWidth()) * 0.5f);
    return {(point.x - (eye.x - depth)) / scale, (point.y - (eye.y - depth * aspect)) / scale, point.z};
}
