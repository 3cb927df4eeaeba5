#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/platform/VekInput.h"
#include "engine/render/Camera.h"
#include "engine/render/Context.h"
#include "engine/render/Skin.h"
#include "engine/render/gui/NavigationTarget.h"
#include "engine/render/gui/SelectableRenderable.h"
#include "tests/render/RenderFixture.h"

namespace rendertest {
namespace {

// An input service and one context being updated, without a graphics device:
// the view is the 640 x 480 design view, the camera's origin its middle.
class SelectableRenderableTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        input = std::make_unique<VekInput>();
        engine->input = input.get();
        context = std::make_unique<Context>();
        engine->currentContext = context.get();
    }

    void TearDown() override {
        engine->currentContext = nullptr;
        context.reset();
        engine->input = nullptr;
        input.reset();
        RenderFixture::TearDown();
    }

    // A selectable item with a w x h skin of its own at (x, y, z).
    static SelectableRenderable* item(float x, float y, float z = 0.0f, float w = 20.0f, float h = 20.0f) {
        auto* r = new SelectableRenderable();
        auto* skin = new Skin();
        skin->width = w;
        skin->height = h;
        r->ownsSkin = 1;
        r->setSkin(skin);
        r->selectable = 1;
        r->position = Vec3f{x, y, z};
        r->updateTransform();
        return r;
    }

    std::vector<Vec3f> targets() const {
        std::vector<Vec3f> out;
        for (ChildIterator it(&input->navigationTargets, 0); it.next();) {
            const auto* t = static_cast<const NavigationTarget*>(it.current);
            EXPECT_EQ(t->score, -999.0f);
            out.push_back(Vec3f{t->x, t->y, t->z});
        }
        return out;
    }

    std::unique_ptr<VekInput> input;
    std::unique_ptr<Context> context;
};

TEST_F(SelectableRenderableTest, PublishesItsScreenPositionEachUpdate) {
    std::unique_ptr<SelectableRenderable> r(item(100, 50));
    auto* child = new VekBase();
    r->addChild(child);
    r->update(0.0, 0.25);
    EXPECT_EQ(r->timeInState, 0.25) << "the engine object's update runs first";
    EXPECT_EQ(child->timeInState, 0.25);
    ASSERT_EQ(targets(), (std::vector<Vec3f>{{420, 290, 0}}));

    // Every update publishes anew; the input poll clears them once per frame.
    r->update(0.0, 0.0);
    EXPECT_EQ(targets().size(), 2u);
    input->navigationTargets.destroyChildren();

    // Through the camera as it stands, and with the world z kept.
    context->pCamera->eye.x = 100.0f;
    r->update(0.0, 0.0);
    EXPECT_EQ(targets(), (std::vector<Vec3f>{{320, 290, 0}}));
    input->navigationTargets.destroyChildren();
    r->position.z = 320.0f;
    r->updateTransform();
    r->update(0.0, 0.0);
    const Vec3f expected = context->pCamera->worldToScreen(Vec3f{100, 50, 320});
    EXPECT_EQ(targets(), (std::vector<Vec3f>{expected}));
    EXPECT_EQ(expected.z, 320.0f);
    input->navigationTargets.destroyChildren();
}

TEST_F(SelectableRenderableTest, HiddenOrUnselectableItemsPublishNothing) {
    EXPECT_EQ(SelectableRenderable().selectable, 0);
    std::unique_ptr<SelectableRenderable> hidden(item(0, 0));
    hidden->hidden = 1;
    std::unique_ptr<SelectableRenderable> plain(item(10, 0));
    plain->selectable = 0;
    hidden->update(0.0, 0.0);
    plain->update(0.0, 0.0);
    EXPECT_TRUE(targets().empty());
    EXPECT_EQ(findNavigationTarget(Vec3f{300, 240, 0}, Vec3f{1, 0, 0}), (Vec3f{300, 240, 0}));

    engine->currentContext = nullptr;
    plain->selectable = 1;
    plain->update(0.0, 0.0);
    EXPECT_TRUE(targets().empty()) << "no context being updated, no camera to map through";
}

// The items of a screen publish in update order; the arrow keys then move the
// pointer geometrically among them.
TEST_F(SelectableRenderableTest, ScreenItemsAreReachedByDirection) {
    context->addChild(item(-100, 0)); // screen (220, 240)
    context->addChild(item(0, 0));    // (320, 240)
    context->addChild(item(0, -100)); // (320, 140)
    context->addChild(item(400, 0));  // off the view at x = 720
    context->update(0.0, 0.0);
    ASSERT_EQ(targets(), (std::vector<Vec3f>{{220, 240, 0}, {320, 240, 0}, {320, 140, 0}, {720, 240, 0}}));
    const Vec3f centre{320, 240, 0};
    EXPECT_EQ(findNavigationTarget(centre, Vec3f{-1, 0, 0}), (Vec3f{220, 240, 0}));
    EXPECT_EQ(findNavigationTarget(centre, Vec3f{0, -1, 0}), (Vec3f{320, 140, 0}));
    EXPECT_EQ(findNavigationTarget(centre, Vec3f{1, 0, 0}), centre) << "the only item to the right is off the view";
    EXPECT_EQ(findNavigationTarget(Vec3f{300, 200, 0}, Vec3f{0, 0, 0}), (Vec3f{320, 240, 0})) << "snap to nearest";
}

} // namespace
} // namespace rendertest
