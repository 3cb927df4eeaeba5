#pragma once
// An engine object that can be drawn. To the tree node it adds a transform
// (position, rotations, scale, skew, an extra scale, a parent matrix), a
// colour, the skin that does the drawing and a bounding sphere for culling,
// proximity and collision. Pointer hit tests map world points into the skin.
//
// Matrices take row vectors (point x matrix), so a product A x B applies A
// first and the translation lives in the fourth row.

#include <cstdint>

#include "engine/core/Matrix4.h"
#include "engine/core/VColor.h"
#include "engine/core/VekBase.h"
#include "engine/platform/VekInput.h"

class Skin;

class Renderable : public VekBase {
public:
    Renderable();
    ~Renderable() override;

    static ClassInfo& staticClassInfo();
    ClassInfo* classInfo() const override;

    // Stores a different skin and updates the transform.
    void setSkin(Skin* skin);

    virtual void buildLocalMatrix(Matrix4& m);
    virtual void updateMatrices();
    virtual void updateBounds();
    virtual bool cullTest();
    virtual bool containsPoint(const Vec3f& point);
    virtual bool isNear(const Vec3f& point, float factor);
    virtual bool collidesPoint(const Vec3f& point);
    virtual bool collidesWith(Renderable* other);
    virtual void updateTransform();

    void draw() override;
    bool hitTest() override;
    float score() override;
    void serialize(Packet& stream) override;
    void describeProperties(PropertyContainer* container) override;

    // A world point in skin space; needs pickable.
    Vec3f& toLocal(Vec3f& out, const Vec3f& point);

    // The second VekBase flag byte: never culled, no bounds, never hit.
    bool unbounded() const { return noBounds != 0; }

    Matrix4 worldMatrix;
    Matrix4 inverseWorldMatrix;
    Vec3f boundsCentre;
    VColor color{255, 255, 255, 255};
    float radius = 0.0f;
    float collisionSensitivity = 1.0f;
    std::uint8_t hidden = 0;
    std::uint8_t ownsSkin = 0;
    std::uint8_t pickable = 0;
    std::uint8_t additive = 0;
    std::int32_t pixelShader = 0;
    Matrix4 parentMatrix;
    Skin* pSkin = nullptr;
    Vec3f position;
    Vec3f rotation;
    Vec3f scale{1.0f, 1.0f, 1.0f};
    float skew[2] = {0.0f, 0.0f};
    Vec3f postScale{1.0f, 1.0f, 1.0f};
    std::int32_t scaleMode = 0;
};

// A point transformed by a matrix as a row vector with w = 1.
Vec3f transformPoint(const Vec3f& point, const Matrix4& m);
