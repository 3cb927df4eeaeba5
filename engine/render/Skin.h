#pragma once
// What a renderable looks like: geometry in the skin's own vertex buffer, a
// size, an origin (the skin point placed at the renderable's position) and a
// centre. Skin space is in world units, x right and y up.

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
    // Half-open box around 0: x in [-width/2, width/2), y in [-height/2, height/2).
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
