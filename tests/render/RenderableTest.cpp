/*
 * Checks a renderable in isolation first, then inside a running scene. The early tests set
 * position, rotation, scale or skew, call updateTransform and read back the world matrix, bounds
 * and picking results that it derives. Picking also needs pickable set before that call, since the
 * inverse matrix is made there. The last fixture starts a device, puts three renderables sharing
 * one skin under a context, and checks which are drawn and which the pointer hits.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/PropertyContainer.h"
#include "engine/render/Context.h"
#include "engine/render/Quad.h"
#include "engine/render/Renderable.h"
#include "tests/render/RenderFixture.h"

namespace rendertest {
namespace {

using RenderableTest = RenderFixture;

// The tolerance absorbs rounding: the cosine of a float quarter turn is about -4e-8, not exactly
// 0.
void expectNear(const Vec3f& a, const Vec3f& b) {
    EXPECT_NEAR(a.x, b.x, 1e-5);
    EXPECT_NEAR(a.y, b.y, 1e-5);
    EXPECT_NEAR(a.z, b.z, 1e-5);
}

TEST_F(RenderableTest, TransformsAndBounds) {
    Renderable r;
    r.position = Vec3f{3, 4, 5};
    r.updateTransform();
    Matrix4 expected;
    expected.setIdentity();
    expected.at(3, 0) = 3;
    expected.at(3, 1) = 4;
    expected.at(3, 2) = 5;
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(r.worldMatrix.m[i], expected.m[i]) << i;
    EXPECT_FLOAT_EQ(r.radius, 0);
    EXPECT_EQ(r.boundsCentre, (Vec3f{3, 4, 5}));
    r.pickable = 1;
    EXPECT_FALSE(r.containsPoint(Vec3f{3, 4, 5})) << "no skin, no hit";

    Renderable turned;
    turned.rotation.z = float(M_PI / 2);
    turned.updateTransform();
    // A positive quarter turn about z carries +x onto +y.
    expectNear(transformPoint(Vec3f{1, 0, 0}, turned.worldMatrix), Vec3f{0, 1, 0});

    // Skew, then scale order: scale first, then skew, then rotation.
    Renderable skewed;
    skewed.scale = Vec3f{2, 1, 1};
    skewed.skew[0] = 0.5f;
    skewed.updateTransform();
    // Scaling takes (1, 2, 0) to (2, 2, 0), then the skew adds 0.5 * 2 to x, giving 3. Skewing
    // first would give (1 + 1) * 2 = 4.
    expectNear(transformPoint(Vec3f{1, 2, 0}, skewed.worldMatrix), Vec3f{3, 2, 0});

    // The parent matrix applies after the local transform.
    Renderable child;
    child.position = Vec3f{1, 0, 0};
    child.parentMatrix = turned.worldMatrix;
    child.updateTransform();
    // The child's origin moves to (1, 0, 0) locally, and the parent's quarter turn then takes it
    // to (0, 1, 0). The opposite order would leave it at (1, 0, 0).
    expectNear(transformPoint(Vec3f{0, 0, 0}, child.worldMatrix), Vec3f{0, 1, 0});

    Texture& texture = keep(new Texture(8, 6, 1, 0));
    Quad quad;
    quad.texture = &texture;
    quad.sizeFromTexture();
    Renderable sprite;
    sprite.position = Vec3f{10, 0, 0};
    // The radius is checked before any updateTransform, so it comes from setSkin and the quad must
    // have its size by now.
    sprite.setSkin(&quad);
    EXPECT_FLOAT_EQ(sprite.radius, 5) << "centre to corner (4, 3)";
    sprite.pickable = 1;
    sprite.updateTransform();
    EXPECT_TRUE(sprite.containsPoint(Vec3f{13.5f, 2.5f, 0}));
    // In local terms this is x = 4, exactly on the right edge of the 8-wide quad, and the edge
    // counts as outside.
    EXPECT_FALSE(sprite.containsPoint(Vec3f{14, 0, 0}));
}

TEST_F(RenderableTest, ScaleModeCorrectsForStretchedViewport) {
    VekGraphics& g = start();
    g.presentation_current.viewportAspect = 0.5625f;
    Renderable r;
    r.scaleMode = 1;
    r.updateTransform();
    // The y scale becomes 0.75 / 0.5625, about 1.333.
    EXPECT_FLOAT_EQ(r.worldMatrix.at(1, 1), 0.75f / 0.5625f);
    r.scaleMode = 0;
    r.updateTransform();
    EXPECT_FLOAT_EQ(r.worldMatrix.at(1, 1), 1.0f);
}

TEST_F(RenderableTest, SphereTestsAreStrict) {
    Renderable a, b;
    // Radii and centres are written directly; no updateTransform runs here to derive them.
    a.radius = 2;
    b.radius = 3;
    b.boundsCentre = Vec3f{5, 0, 0};
    EXPECT_FALSE(a.collidesWith(&b)) << "touching spheres do not collide";
    b.boundsCentre = Vec3f{4.9f, 0, 0};
    EXPECT_TRUE(a.collidesWith(&b));
    a.collisionSensitivity = b.collisionSensitivity = 0;
    b.boundsCentre = Vec3f{0, 0, 0};
    EXPECT_FALSE(a.collidesWith(&b));
    EXPECT_FALSE(a.collidesPoint(Vec3f{0, 0, 0}));
    // The sensitivity of a is still 0, yet its full radius counts here: the limit is 2 + 2 = 4, so
    // distance 3 is near and 4 is not.
    EXPECT_TRUE(a.isNear(Vec3f{3, 0, 0}, 2));
    EXPECT_FALSE(a.isNear(Vec3f{4, 0, 0}, 2));
    b.noBounds = 1;
    EXPECT_NE(fatalText([&] { a.collidesWith(&b); }).find("Assertion failed."), std::string::npos);
    EXPECT_NE(fatalText([&] { b.isNear(Vec3f{}, 1); }).find("Assertion failed."), std::string::npos);
}

TEST_F(RenderableTest, PickingNeedsAnInvertibleMatrix) {
    Renderable r;
    Vec3f out;
    EXPECT_NE(fatalText([&] { r.toLocal(out, Vec3f{}); }).find("Assertion failed."), std::string::npos);
    r.pickable = 1;
    // A zero x scale makes the matrix singular, and updateTransform has to invert it because the
    // renderable is pickable.
    r.scale = Vec3f{0, 1, 1};
    EXPECT_NE(fatalText([&] { r.updateTransform(); }).find("Matrix inversion failed."), std::string::npos);
    r.scale = Vec3f{2, 2, 1};
    r.position = Vec3f{4, 0, 0};
    r.updateTransform();
    // Undoing the position and then the scale gives (6 - 4) / 2 = 1 and 2 / 2 = 1.
    expectNear(r.toLocal(out, Vec3f{6, 2, 0}), Vec3f{1, 1, 0});
    r.hidden = 1;
    EXPECT_FALSE(r.hitTest());
    EXPECT_EQ(r.score(), 0.0f);
}

TEST_F(RenderableTest, OwnedSkinDiesWithItAndPropertiesFollowOwnership) {
    // Counts matches instead of stopping at the first, so a property listed twice would fail the
    // test too.
    auto countProperties = [](Renderable& r, const char32_t* name) {
        PropertyContainer container(U"root", 0);
        r.describeProperties(&container);
        int found = 0;
        for (BasicLink* node = container.firstChild; node; node = node->next)
            found += static_cast<Property*>(node)->name == name ? 1 : 0;
        return found;
    };
    Renderable shared;
    EXPECT_EQ(countProperties(shared, U"pSkin"), 1);
    EXPECT_EQ(countProperties(shared, U"position"), 1);
    // Taken before the owner and its skin exist, so the count returns to this value only if both
    // are gone after the block.
    const std::int32_t objects = engine->objectList.childCount;
    {
        Renderable owner;
        owner.setSkin(new Skin());
        owner.ownsSkin = 1;
        EXPECT_EQ(countProperties(owner, U"pSkin"), 0);
    }
    EXPECT_EQ(engine->objectList.childCount, objects) << "the owned skin was destroyed";
}

} // namespace
} // namespace rendertest

namespace rendertest {
namespace {

// A skin that only counts its draws.
class RenderableCountingSkin : public Skin {
public:
    using Skin::draw;
    void draw(Renderable*) override { ++draws; }
    int draws = 0;
};

class RenderableInContextTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        newFileManager(FileManager::kModeLoose);
        writeLooseShaders();
        startDevice();
    }
};

TEST_F(RenderableInContextTest, CullingAgainstTheCameraAndPointerHits) {
    auto* context = new Context();
    engine->rootObject->addChild(context);
    engine->currentContext = context;
    RenderableCountingSkin skin;
    skin.width = skin.height = 8;
    auto* inside = new Renderable();
    auto* outside = new Renderable();
    auto* unbounded = new Renderable();
    for (Renderable* r : {inside, outside, unbounded}) {
        context->addChild(r);
        r->setSkin(&skin);
    }
    // With half extents of 4, this one fits exactly into the bottom-left corner of the 640 x 480
    // view, at (-320, -240). The one at x = -330 has a radius of about 5.66 and ends near -324.3,
    // wholly outside.
    inside->position = Vec3f{-316, -236, 0};
    outside->position = Vec3f{-330, 0, 0};
    unbounded->position = outside->position;
    unbounded->noBounds = 1;
    for (Renderable* r : {inside, outside, unbounded})
        r->updateTransform();
    ASSERT_TRUE(graphics->beginFrame());
    engine->frameStatistics = FrameStatistics();
    for (Renderable* r : {inside, outside, unbounded})
        r->draw();
    // The inside and the unbounded one are drawn; the latter shares the culled one's position, so
    // only noBounds makes the difference.
    EXPECT_EQ(skin.draws, 2);
    EXPECT_EQ(outside->inView, 0);
    EXPECT_EQ(graphics->statistics.renderablesConsidered, 3);
    EXPECT_EQ(graphics->statistics.renderablesInView, 2);
    graphics->present();

    // The pointer with no mouse input sits at the view's bottom-left corner.
    engine->frameNumber = 3;
    inside->pickable = 1;
    // The earlier updateTransform ran before pickable was set, so it has to run again before the
    // hit test.
    inside->updateTransform();
    EXPECT_TRUE(inside->hitTest());
    EXPECT_EQ(inside->score(), 1.0f);
    outside->pickable = 1;
    outside->updateTransform();
    EXPECT_FALSE(outside->hitTest());
    unbounded->pickable = 1;
    EXPECT_FALSE(unbounded->hitTest()) << "unbounded renderables are never hit";
    // The skin is a local of this test, while the renderables stay in the context beyond it;
    // clearing the pointers keeps them from referring to a destroyed skin.
    for (Renderable* r : {inside, outside, unbounded})
        r->setSkin(nullptr);
    engine->currentContext = nullptr;
}

} // namespace
} // namespace rendertest
