/*
 * Places a skin in the world, draws it when it is in view and answers pointer and collision
 * queries. updateTransform turns the placement fields into worldMatrix, its inverse and a bounding
 * circle, and the other methods work from those stored results. A change to position, scale,
 * rotation, skin size or parentMatrix therefore shows up only after updateTransform has run again.
 * Pointer queries go the other way, from world space through the inverse matrix into the skin's
 * flat space.
 */
#include "engine/render/Renderable.h"

#include <cmath>

#include "engine/core/ClassInfo.h"
#include "engine/core/FatalError.h"
#include "engine/core/NameHash.h"
#include "engine/core/Packet.h"
#include "engine/core/PropertyContainer.h"
#include "engine/core/PropertyFloat.h"
#include "engine/core/PropertyPointer.h"
#include "engine/core/PropertyVColor.h"
#include "engine/core/Vek.h"
#include "engine/platform/FrameCounter.h"
#include "engine/platform/VekGraphics.h"
#include "engine/render/Camera.h"
#include "engine/render/Context.h"
#include "engine/render/Skin.h"

namespace {

void* makeRenderable() { return static_cast<BasicLink*>(new Renderable()); }

// Points are row vectors, so a step multiplied on the right acts after those already in m. The
// target is also an operand, which multiply has to allow.
void multiplyInPlace(Matrix4& m, const Matrix4& step) { m.multiply(m, step); }

Matrix4 identity() {
    Matrix4 m;
    m.setIdentity();
    return m;
}

float distanceSquared(const Vec3f& a, const Vec3f& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// The children are given the addresses of v's components, not copies, so v must stay in place
// while the group is in use.
PropertyContainer* vectorProperty(const char32_t* name, Vec3f& v) {
    auto* group = new PropertyContainer(name, 0);
    group->addChild(new PropertyFloat(U"x", 0, &v.x));
    group->addChild(new PropertyFloat(U"y", 0, &v.y));
    group->addChild(new PropertyFloat(U"z", 0, &v.z));
    return group;
}

} // namespace

// Row 3 of the matrix holds the translation. The fourth column is not read, so there is no
// perspective divide.
Vec3f transformPoint(const Vec3f& p, const Matrix4& m) {
    return Vec3f{p.x * m.at(0, 0) + p.y * m.at(1, 0) + p.z * m.at(2, 0) + m.at(3, 0),
                 p.x * m.at(0, 1) + p.y * m.at(1, 1) + p.z * m.at(2, 1) + m.at(3, 1),
                 p.x * m.at(0, 2) + p.y * m.at(1, 2) + p.z * m.at(2, 2) + m.at(3, 2)};
}

ClassInfo& Renderable::staticClassInfo() {
    static ClassInfo record(classNameHash(U"Renderable"), U"Renderable", &VekBase::staticClassInfo(),
                            sizeof(Renderable), makeRenderable);
    return record;
}

ClassInfo* Renderable::classInfo() const { return &staticClassInfo(); }

Renderable::Renderable() {
    worldMatrix.setIdentity();
    inverseWorldMatrix.setIdentity();
    parentMatrix.setIdentity();
}

Renderable::~Renderable() {
    if (ownsSkin && pSkin) {
        pSkin->destroy();
        pSkin = nullptr;
    }
}

// Setting the same skin again does nothing; after resizing a skin in place, call updateTransform
// directly.
void Renderable::setSkin(Skin* skin) {
    if (skin == pSkin)
        return;
    pSkin = skin;
    updateTransform();
}

// Appends the steps in a fixed order: scale, skew, rotation about z, x and y, post scale, then
// position. Changing the order changes the picture, since a scale before a turn follows the
// object's axes and one after it follows the parent's. Steps that would be the identity are
// skipped.
void Renderable::buildLocalMatrix(Matrix4& m) {
    const bool scaled = scale.x != 1.0f || scale.y != 1.0f || scale.z != 1.0f;
    if (scaleMode == 1 || scaled) {
        float yScale = scale.y;
        if (scaleMode == 1 && vek->graphics) {
            const VekGraphics& g = *vek->graphics;
            // Compensates for a viewport whose shape differs from the game's: with gameAspect 1.6
            // and viewportAspect 2, a y scale of 1 becomes 0.8.
            yScale = scale.y * g.gameAspect / g.presentation_current.viewportAspect;
        }
        Matrix4 step = identity();
        step.at(0, 0) = scale.x;
        step.at(1, 1) = yScale;
        step.at(2, 2) = scale.z;
        multiplyInPlace(m, step);
    }
    if (skew[0] != 0.0f || skew[1] != 0.0f) {
        Matrix4 step = identity();
        // skew[0] adds a share of y to x, and skew[1] a share of x to y. With skew[0] = 0.5 the
        // point (0, 10) moves to (5, 10).
        step.at(0, 1) = skew[1];
        step.at(1, 0) = skew[0];
        multiplyInPlace(m, step);
    }
    if (rotation.z != 0.0f) {
        const float c = std::cos(rotation.z), s = std::sin(rotation.z);
        Matrix4 step = identity();
        // A positive angle turns x towards y: at a quarter turn (1, 0) becomes (0, 1).
        step.at(0, 0) = c;
        step.at(0, 1) = s;
        step.at(1, 0) = -s;
        step.at(1, 1) = c;
        multiplyInPlace(m, step);
    }
    if (rotation.x != 0.0f) {
        const float c = std::cos(rotation.x), s = std::sin(rotation.x);
        Matrix4 step = identity();
        step.at(1, 1) = c;
        step.at(1, 2) = s;
        step.at(2, 1) = -s;
        step.at(2, 2) = c;
        multiplyInPlace(m, step);
    }
    if (rotation.y != 0.0f) {
        const float c = std::cos(rotation.y), s = std::sin(rotation.y);
        Matrix4 step = identity();
        step.at(0, 0) = c;
        step.at(0, 2) = -s;
        step.at(2, 0) = s;
        step.at(2, 2) = c;
        multiplyInPlace(m, step);
    }
    if (postScale.x != 1.0f || postScale.y != 1.0f || postScale.z != 1.0f) {
        Matrix4 step = identity();
        step.at(0, 0) = postScale.x;
        step.at(1, 1) = postScale.y;
        step.at(2, 2) = postScale.z;
        multiplyInPlace(m, step);
    }
    // Added directly to the translation row after the steps above, so the object's own scale and
    // rotation do not affect its position. The parent's matrix, applied later, does.
    m.at(3, 0) += position.x;
    m.at(3, 1) += position.y;
    m.at(3, 2) += position.z;
}

// The skin's origin goes in first so that scaling and turning act about it, and the parent's
// matrix goes last.
void Renderable::updateMatrices() {
    worldMatrix.setIdentity();
    if (pSkin)
        pSkin->applyOrigin(worldMatrix);
    buildLocalMatrix(worldMatrix);
    worldMatrix.multiply(worldMatrix, parentMatrix);
    // The inverse is kept up to date for pickable objects only. After switching pickable on, run
    // updateTransform before asking for pointer hits. A scale of 0 on any axis, z included, leaves
    // a matrix without an inverse.
    if (pickable) {
        countFrame(kMatrixInversions);
        if (!inverseWorldMatrix.invert(worldMatrix))
            VEK_ERROR(U"Matrix inversion failed.");
    }
}

void Renderable::updateBounds() {
    if (unbounded())
        return;
    if (!pSkin) {
        boundsCentre = Vec3f{worldMatrix.at(3, 0), worldMatrix.at(3, 1), worldMatrix.at(3, 2)};
        radius = 0.0f;
        return;
    }
    boundsCentre = transformPoint(pSkin->centre, worldMatrix);
    // The radius reaches from the centre to the skin's corner after the transform, so it includes
    // scale. A corner 30 across and 40 up from the centre in world space gives 50.
    radius = std::sqrt(distanceSquared(boundsCentre, transformPoint(pSkin->cornerPoint(), worldMatrix)));
}

void Renderable::updateTransform() {
    countFrame(kTransformUpdates);
    // The bounds are computed from worldMatrix, so the matrices have to come first.
    updateMatrices();
    updateBounds();
}

// Unbounded objects, and any object when there is no current context or camera, count as visible.
// The answer is also stored in inView.
bool Renderable::cullTest() {
    bool visible = true;
    const Context* context = vek->currentContext;
    if (!unbounded() && context && context->pCamera) {
        const Camera& camera = *context->pCamera;
        const Vec3f& e = camera.eye;
        const float k = camera.aspect;
        const Vec3f& c = boundsCentre;
        const float r = radius;
        // At depth d the view reaches d to either side of the eye and d * k up and down. With the
        // eye at x = 0 and d = 10, an object at x = 12 is kept with radius 3 (12 - 3 = 9) and
        // dropped with radius 1 (11 > 10).
        const float d = c.z - e.z;
        visible = !(e.x - d > c.x + r || c.x - r > e.x + d || c.y - r > e.y + d * k || e.y - d * k > c.y + r);
    }
    inView = visible ? 1 : 0;
    return visible;
}

void Renderable::draw() {
    // Hidden objects leave before the cull test, so inView keeps its value from the last test.
    if (hidden)
        return;
    const bool visible = cullTest();
    countFrame(kRenderablesConsidered);
    if (!visible)
        return;
    countFrame(kRenderablesInView);
    vek->graphics->setWorldMatrix(worldMatrix);
    if (pSkin)
        pSkin->draw(this);
}

// Goes from world space to the skin's space, then lets the skin undo its own deformation. The
// result fits the skin's hitTest, which tests the undeformed shape.
Vec3f& Renderable::toLocal(Vec3f& out, const Vec3f& point) {
    VEK_ASSERT(pickable);
    const Vec3f q = transformPoint(point, inverseWorldMatrix);
    out = pSkin ? pSkin->unmapPoint(q) : q;
    return out;
}

bool Renderable::containsPoint(const Vec3f& point) {
    if (!pSkin)
        return false;
    Vec3f local;
    return pSkin->hitTest(toLocal(local, point));
}

bool Renderable::hitTest() {
    if (unbounded() || hidden || !pickable)
        return false;
    auto* context = static_cast<Context*>(findContext());
    // The pointer position is refreshed before it is read, so the test does not use an older one.
    context->refreshPointer();
    return containsPoint(context->pointerPosition);
}

float Renderable::score() { return hitTest() ? 1.0f : 0.0f; }

// Compares squares to avoid a root. With radius 10 and factor 1.5 the reach is 15, and a point 14
// away passes as 225 > 196. The comparison is strict, so an object of radius 0 is near nothing.
bool Renderable::isNear(const Vec3f& point, float factor) {
    VEK_ASSERT(!unbounded());
    const float reach = factor * radius;
    return reach * reach > distanceSquared(point, boundsCentre);
}

bool Renderable::collidesPoint(const Vec3f& point) {
    VEK_ASSERT(!unbounded());
    const float reach = collisionSensitivity * radius;
    return reach * reach > distanceSquared(point, boundsCentre);
}

bool Renderable::collidesWith(Renderable* other) {
    countFrame(kCollisionTests);
    VEK_ASSERT(!unbounded() && !other->unbounded());
    // The two reaches add up: radius 10 at sensitivity 1 and radius 5 at 0.8 collide when the
    // centres are less than 14 apart.
    const float reach = collisionSensitivity * radius + other->collisionSensitivity * other->radius;
    return reach * reach > distanceSquared(other->boundsCentre, boundsCentre);
}

void Renderable::serialize(Packet& stream) {
    VekBase::serialize(stream);
    // Matrices and bounds are derived from the placement fields, so they are rebuilt once the base
    // class has handled a stream that is not being written.
    if (stream.writing == 0)
        updateTransform();
}

void Renderable::describeProperties(PropertyContainer* container) {
    VekBase::describeProperties(container);
    container->addChild(new PropertyFloat(U"collisionSensitivity", 0, &collisionSensitivity));
    container->addChild(vectorProperty(U"position", position));
    container->addChild(vectorProperty(U"rotation", rotation));
    container->addChild(vectorProperty(U"scale", scale));
    container->addChild(new PropertyVColor(U"color", 0, &color));
    // The destructor destroys an owned skin through pSkin, so the pointer is offered as a property
    // only when the skin is not owned.
    if (!ownsSkin)
        container->addChild(new PropertyPointer(U"pSkin", Property::kResource, reinterpret_cast<VekBase**>(&pSkin),
                                                &Skin::staticClassInfo()));
}
