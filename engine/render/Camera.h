#pragma once
// A Context's camera: perspective, 90 degrees across, looking down +z. Its
// default place makes the plane z = 0 show the
// graphics service's logical view exactly: one world unit per view pixel, the
// origin in the middle, x to the right and y upwards. By default it moves in
// whole units only, so sprites at whole positions stay on whole pixels.

#include <cstdint>

#include "engine/core/Matrix4.h"
#include "engine/core/VekBase.h"
#include "engine/platform/VekInput.h"

class Camera : public VekBase {
public:
    // Eye (0, 0, -W/2) and the graphics service's aspect (the 640 x 480 design
    // view while there is no graphics service); then one update.
    Camera();
    ~Camera() override;

    static ClassInfo& staticClassInfo();
    ClassInfo* classInfo() const override;

    // Derives viewEye and viewTarget (snapped when bSnapToPixel is set).
    void update(double time, double dt) override;
    // Sets the graphics service's projection and view matrices.
    void draw() override;
    // Runs after the owning context's onUpdate; nothing here.
    virtual void afterUpdate(double time, double dt);

    // A world point's screen position in view pixels (origin bottom left, y
    // up), z unchanged. Uses eye and target as set, not the snapped ones.
    Vec3f worldToScreen(const Vec3f& point) const;

    // The projection draw sets: 90 degrees across, depth 0 at distance 1 and
    // 1 at distance 2^20 + 1.
    Matrix4 projection() const;
    // The view draw sets: from viewEye to viewTarget, rolled by roll.
    Matrix4 view() const;

    Vec3f eye;
    Vec3f target;
    float aspect = 0.75f;
    float roll = 0.0f;
    std::uint8_t bSnapToPixel = 1;
    Vec3f viewEye;
    Vec3f viewTarget;
};
