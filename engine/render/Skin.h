#pragma once
// The visual of a renderable: its geometry in its own vertex buffer, its size,
// the point of itself that sits at the renderable's position (origin) and its
// centre. Skin space has x to the right and y up, in world units.

#include <cstdint>

#include "engine/core/Matrix4.h"
#include "engine/core/VekBase.h"
#include "engine/platform/VekInput.h"
#include "engine/render/VertexBuffer.h"

class Renderable;

class Skin : public VekBase {
public:
    Skin();
    ~Skin() override;

    static ClassInfo& staticClassInfo();
    ClassInfo* classInfo() const override;

    using VekBase::draw;
    using VekBase::hitTest;

    // Subtracts the origin from m's translation row.
    virtual void applyOrigin(Matrix4& m);
    // -width/2 <= x < width/2 and -height/2 <= y < height/2.
    virtual bool hitTest(const Vec3f& point);
    // Draws with the renderable's world matrix already set; nothing here.
    virtual void draw(Renderable* renderable);
    // centre + (width/2, height/2).
    virtual Vec3f cornerPoint();
    virtual Vec3f mapPoint(const Vec3f& point);
    virtual Vec3f unmapPoint(const Vec3f& point);

    // Places the origin around the centre by the keypad layout (y up).
    void setAnchor(std::int32_t mode);

    Vec3f origin;
    Vec3f centre;
    VertexBuffer vertexBuffer;
    float width = 0.0f;
    float height = 0.0f;
};
