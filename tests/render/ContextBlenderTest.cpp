#include "engine/render/ContextBlender.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/ClassInfo.h"
#include "engine/core/ClassRegistry.h"
#include "engine/render/BlendCamera.h"
#include "engine/render/CameraWaypoint.h"
#include "engine/render/RenderClasses.h"
#include "tests/core/VekFixture.h"

namespace {

class ContextBlenderTest : public VekFixture {
protected:
    void SetUp() override {
        VekFixture::SetUp();
        blender = std::make_unique<ContextBlender>();
        camera = dynamic_cast<BlendCamera*>(blender->pCamera);
        ASSERT_NE(camera, nullptr);
    }
    void TearDown() override {
        blender.reset();
        VekFixture::TearDown();
    }

    CameraWaypoint* add(Vec3f position, int kind, float speed, double delay = 0.0) {
        auto* waypoint = new CameraWaypoint(position, kind, speed, delay);
        camera->appendChild(waypoint);
        return waypoint;
    }
    // One blend step; the eye's x and y must match the target's.
    Vec3f step(double dt) {
        camera->blendUpdate(0.0, dt);
        EXPECT_EQ(camera->target.x, camera->eye.x);
        EXPECT_EQ(camera->target.y, camera->eye.y);
        return camera->eye;
    }

    std::unique_ptr<ContextBlender> blender;
    BlendCamera* camera = nullptr;
};

// Moves the camera's start in its update, to show when the blend runs.
class MovingBlender : public ContextBlender {
public:
    void onUpdate(double contextTime, double contextDt) override {
        static_cast<BlendCamera*>(pCamera)->start.x += 10.5f;
        ContextBlender::onUpdate(contextTime, contextDt);
    }
};

[[noreturn]] void registerAndFind() {
    registerRenderClasses();
    const ClassInfo* record = ClassRegistry::instance().findByName(U"ContextBlender");
    const bool ok = record != nullptr && record->parent == &Context::staticClassInfo() && record->factory != nullptr;
    std::exit(ok ? 0 : 1);
}

} // namespace

TEST_F(ContextBlenderTest, IsAContextWithABlendCameraAtTheDefaultPlace) {
    EXPECT_EQ(blender->classInfo()->getName(), U"ContextBlender");
    EXPECT_TRUE(blender->classInfo()->isKindOf(&Context::staticClassInfo()));
    EXPECT_EQ(camera->classInfo(), &Camera::staticClassInfo());
    EXPECT_EQ(camera->start, (Vec3f{0, 0, -320}));
    EXPECT_EQ(camera->bBlendAfterUpdate, 1);
    // The factory builds one with its blend camera as well.
    BasicLink* made = ContextBlender::staticClassInfo().create<BasicLink>();
    auto* context = dynamic_cast<ContextBlender*>(made);
    ASSERT_NE(context, nullptr);
    EXPECT_NE(dynamic_cast<BlendCamera*>(context->pCamera), nullptr);
    delete made;
}

TEST(ContextBlenderRegistry, ListRegistersTheBlender) {
    const std::string savedStyle = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(registerAndFind(), ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, savedStyle);
}

TEST_F(ContextBlenderTest, WithoutWaypointsRestsAtStartUnsnapped) {
    camera->start = {10.75f, -3.25f, -200.5f};
    camera->target.z = 5.0f;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(step(0.016), (Vec3f{10.75f, -3.25f, -200.5f}));
        EXPECT_EQ(camera->target, (Vec3f{10.75f, -3.25f, 5.0f}));
        EXPECT_EQ(camera->viewEye, camera->eye);
        EXPECT_EQ(camera->viewTarget, camera->target);
        EXPECT_EQ(camera->roll, 0.0f);
    }
}

TEST_F(ContextBlenderTest, DelayedWaypointWaitsThenEases) {
    CameraWaypoint* waypoint = add({100, 50, -300}, 1, 1.0f, 0.5);
    const Vec3f start = camera->start;
    EXPECT_EQ(step(0.25), start);
    EXPECT_EQ(step(0.25), start); // the delay reaches 0 here: still only counted down
    EXPECT_EQ(waypoint->delay, 0.0);
    EXPECT_EQ(waypoint->progress, 0.0f);
    EXPECT_EQ(step(0.25), (Vec3f{25, 12.5f, -315}));
    EXPECT_EQ(step(0.5), (Vec3f{75, 37.5f, -305}));
    EXPECT_EQ(step(0.5), (Vec3f{100, 50, -300}));
    EXPECT_EQ(step(0.5), (Vec3f{100, 50, -300}));
    EXPECT_EQ(camera->childCount, 1); // the last waypoint is never dropped
}

TEST_F(ContextBlenderTest, ChainFollowsEachWaypointAndDropsPassedOnes) {
    CameraWaypoint* a = add({100, 0, -320}, 1, 1.0f);
    CameraWaypoint* b = add({100, 200, -320}, 1, 1.0f, 0.25);
    EXPECT_EQ(step(0.25), (Vec3f{25, 0, -320})); // B waits: A alone
    // B starts from where A stands while A is still on its way.
    EXPECT_EQ(step(0.25), (Vec3f{62.5f, 50, -320}));
    EXPECT_EQ(step(0.25), (Vec3f{87.5f, 100, -320}));
    EXPECT_EQ(step(0.25), (Vec3f{100, 150, -320}));
    EXPECT_EQ(a->progress, 1.0f);
    EXPECT_EQ(camera->childCount, 2); // B has not arrived yet
    EXPECT_EQ(step(0.25), (Vec3f{100, 200, -320}));
    ASSERT_EQ(camera->childCount, 1);
    EXPECT_EQ(camera->firstChild, b);
    EXPECT_EQ(step(0.5), (Vec3f{100, 200, -320}));
}

TEST_F(ContextBlenderTest, ThereAndBackWaypointReturnsToTheChainBeforeIt) {
    for (int kind : {9, 10, 11}) {
        SCOPED_TRACE(kind);
        camera->deleteChildren();
        add({20, 0, -320}, 1, 100.0f);
        add({80, 80, -100}, kind, 2.0f);
        EXPECT_EQ(step(0.25), (Vec3f{80, 80, -100})); // half way: at the far point
        EXPECT_EQ(step(0.25), (Vec3f{20, 0, -320}));  // arrived: back where the chain stood
        // It stays there; its predecessor is kept because the camera rests on it.
        EXPECT_EQ(step(0.25), (Vec3f{20, 0, -320}));
        EXPECT_EQ(camera->childCount, 2);
    }
}

TEST_F(ContextBlenderTest, ShakeRocksTheRollAndDiesOut) {
    camera->shakeDuration = 1.0;
    camera->shakeAmplitude = 0.02;
    step(0.25);
    EXPECT_FLOAT_EQ(camera->roll, static_cast<float>(std::cos(8.0) * 0.75 * 0.02));
    EXPECT_NEAR(camera->roll, -0.0021825, 1e-7);
    step(0.3);
    step(0.3);
    EXPECT_NE(camera->roll, 0.0f);
    step(0.3); // overshoots the duration: held at its end
    EXPECT_EQ(camera->shakeTime, 1.0);
    EXPECT_EQ(camera->roll, 0.0f);
    step(0.3);
    EXPECT_EQ(camera->roll, 0.0f);
    EXPECT_EQ(camera->shakeTime, 1.0);
}

TEST_F(ContextBlenderTest, BlendAfterTheUpdateShowsUnsnappedAtOnce) {
    MovingBlender moving;
    auto* blend = static_cast<BlendCamera*>(moving.pCamera);
    // Blending after onUpdate: this frame's move is drawn, unsnapped.
    moving.update(0.0, 0.0);
    EXPECT_EQ(blend->eye.x, 10.5f);
    EXPECT_EQ(blend->viewEye.x, 10.5f);
    EXPECT_EQ(blend->viewTarget.x, 10.5f);
    // Blending before the camera's own update: the move shows one frame
    // later, and snapped to whole units.
    blend->bBlendAfterUpdate = 0;
    moving.update(0.0, 0.0);
    EXPECT_EQ(blend->eye.x, 10.5f);
    EXPECT_EQ(blend->viewEye.x, 10.0f);
    moving.update(0.0, 0.0);
    EXPECT_EQ(blend->eye.x, 21.0f);
    EXPECT_EQ(blend->viewEye.x, 21.0f);
    EXPECT_EQ(blend->start.x, 31.5f);
}

TEST_F(ContextBlenderTest, OtherChildrenOfTheCameraAreNotWaypoints) {
    camera->appendChild(new VekBase());
    add({40, 40, -320}, 1, 4.0f);
    EXPECT_EQ(step(0.25), (Vec3f{40, 40, -320}));
    EXPECT_EQ(camera->childCount, 2);
}
