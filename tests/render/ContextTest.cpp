#include "engine/render/Context.h"

#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/ClassInfo.h"
#include "engine/core/TimeKeeper.h"
#include "engine/platform/MemoryImageFile.h"
#include "engine/platform/VekGraphics.h"
#include "engine/render/Camera.h"
#include "tests/platform/GraphicsFixture.h"
#include "tests/platform/InputTestFixture.h"

namespace {

// A clock that stands still; the tests set the time keeper's frame step.
class ContextStillTimer : public host::MultimediaTimer {
public:
    host::DWORD timeGetTime() override { return ms += 1; }
    host::BOOL QueryPerformanceCounter(host::LARGE_INTEGER* count) override {
        count->QuadPart = 0;
        return host::TRUE;
    }
    void Sleep(host::DWORD) override {}
    host::DWORD ms = 0;
};

// Records what it sees in its hooks.
class RecordingContext : public Context {
public:
    RecordingContext(std::vector<std::string>& events, std::string label) : events(events), label(std::move(label)) {}
    void onUpdate(double contextTime, double contextDt) override {
        events.push_back(label + " update " + std::to_string(contextTime));
        EXPECT_EQ(vek->currentContext, this);
        if (moveCamera)
            pCamera->eye.x += 50.6f;
        Context::onUpdate(contextTime, contextDt);
    }
    void drawContents() override {
        events.push_back(label + " draw");
        EXPECT_EQ(vek->currentContext, this);
        Context::drawContents();
    }
    std::vector<std::string>& events;
    std::string label;
    bool moveCamera = false;
};

class ContextTest : public platformtest::GraphicsFixture {
protected:
    void SetUp() override {
        GraphicsFixture::SetUp();
        keeper = std::make_unique<TimeKeeper>(timer, [] { return std::int64_t(1000); });
        engine->timeKeeper = keeper.get();
    }
    void TearDown() override {
        engine->timeKeeper = nullptr;
        keeper.reset();
        GraphicsFixture::TearDown();
    }
    void step(double seconds) { keeper->frameDelta.store(seconds); }

    ContextStillTimer timer;
    std::unique_ptr<TimeKeeper> keeper;
};

std::uint32_t pixelAt(MemoryImageFile& image, int x, int y) { return image.row(y)[x]; }

} // namespace

TEST_F(ContextTest, ClockStepsAreClampedAndDurationIsStrict) {
    Context context;
    EXPECT_EQ(context.classInfo()->getName(), U"Context");
    context.duration = 2.0;
    step(0.03125);
    for (int i = 0; i < 64; ++i)
        context.tick(123.0, 456.0); // the arguments are not used
    EXPECT_EQ(context.time, 2.0);
    EXPECT_EQ(context.bFinished, 0);
    context.tick(0.0, 0.0);
    EXPECT_EQ(context.bFinished, 1);

    step(1.0); // a stall of a second
    Context other;
    other.update(0.0, 0.0);
    EXPECT_EQ(other.dt, 0.05);
    EXPECT_EQ(other.time, 0.05);
}

TEST_F(ContextTest, BackgroundThenSelfThenForeground) {
    std::vector<std::string> events;
    RecordingContext background(events, "bg"), main(events, "main"), foreground(events, "fg");
    main.pBackground = &background;
    main.pForeground = &foreground;
    step(0.03125);
    main.update(0.0, 0.0);
    main.update(0.0, 0.0);
    EXPECT_EQ(vek->currentContext, nullptr);
    // Each context keeps its own clock; the background is updated first.
    EXPECT_THAT(events, ::testing::ElementsAre("bg update 0.031250", "main update 0.031250", "fg update 0.031250",
                                               "bg update 0.062500", "main update 0.062500", "fg update 0.062500"));
    events.clear();
    main.draw(); // no device: no clearing or matrices, the drawing order stays
    EXPECT_THAT(events, ::testing::ElementsAre("bg draw", "main draw", "fg draw"));
    EXPECT_EQ(vek->currentContext, nullptr);
}

TEST_F(ContextTest, CameraMovedInAnUpdateIsDrawnThereFromTheNextFrame) {
    std::vector<std::string> events;
    RecordingContext context(events, "c");
    context.moveCamera = true;
    step(0.01);
    context.update(0.0, 0.0);
    EXPECT_FLOAT_EQ(context.pCamera->eye.x, 50.6f);
    EXPECT_EQ(context.pCamera->viewEye.x, 0.0f);
    context.moveCamera = false;
    context.update(0.0, 0.0);
    EXPECT_EQ(context.pCamera->viewEye.x, 50.0f);
}

TEST_F(ContextTest, PointerInWorldCoordinatesOncePerFrame) {
    start();
    Context context;
    // No input service: the pointer sits at the view's corner (0, 0).
    engine->frameNumber = 0;
    context.refreshPointer();
    EXPECT_EQ(context.pointerPosition, (Vec3f{0, 0, 0})); // frame 0: not newer than the stamp
    engine->frameNumber = 1;
    EXPECT_EQ(context.getPointerPosition(), (Vec3f{-320, -240, 0}));
    EXPECT_EQ(context.pointerDelta, (Vec3f{-320, -240, 0}));
    context.pCamera->eye = {100.5f, 10, -320};
    EXPECT_EQ(context.getPointerPosition(), (Vec3f{-320, -240, 0})); // same frame: no refresh
    engine->frameNumber = 2;
    EXPECT_EQ(context.getPointerPosition(), (Vec3f{-219.5f, -230, 0})); // the unsnapped eye
    EXPECT_EQ(context.pointerPrevious, (Vec3f{-320, -240, 0}));
    EXPECT_EQ(context.pointerDelta, (Vec3f{100.5f, 10, 0}));
    // Closer to the plane: the view covers half the width.
    context.pCamera->eye = {0, 0, -160};
    engine->frameNumber = 3;
    EXPECT_EQ(context.getPointerPosition(), (Vec3f{-160, -120, 0}));
    // The inverse of the camera's screen mapping.
    const Vec3f screen = context.pCamera->worldToScreen(context.pointerPosition);
    EXPECT_FLOAT_EQ(screen.x, 0.0f);
    EXPECT_FLOAT_EQ(screen.y, 0.0f);
}

TEST_F(ContextTest, DrawClearsSetsTheCameraAndRestoresTheView) {
    VekGraphics& g = startWithDevice();
    ASSERT_TRUE(g.dx_context);
    ASSERT_TRUE(g.beginFrame()); // binds the back buffer as the render target
    Matrix4 before;
    before.setIdentity();
    before.at(3, 0) = 7.0f;
    g.setViewMatrix(before);

    Context context;
    context.clearColor = VColor{255, 0, 0, 255};
    context.draw();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(g.viewMatrix.m[i], before.m[i]) << i;
    EXPECT_EQ(g.projectionMatrix.at(1, 1), 1.3333334f); // left as the camera set it

    const struct {
        VColor clear;
        std::uint8_t capture;
        std::uint32_t expected;
    } cases[] = {
        {{0, 0, 255, 255}, 0, 0xFFFF0000u}, // opaque blue (bytes R, G, B, A)
        {{0, 0, 0, 0}, 0, 0xFFFF0000u},     // nothing set: the target keeps what it holds
        {{0, 0, 0, 255}, 0, 0xFF000000u},   // opaque black
        {{0, 255, 0, 255}, 1, 0x00000000u}, // a transparent capture clears to nothing
    };
    for (const auto& c : cases) {
        context.clearColor = c.clear;
        g.bTakingScreenshot = c.capture;
        context.draw();
        std::unique_ptr<MemoryImageFile> image(g.captureBackBuffer());
        ASSERT_TRUE(image);
        EXPECT_EQ(pixelAt(*image, 3, 5), c.expected);
    }
    g.bTakingScreenshot = 0;
}

namespace {
class ContextPointerTest : public inputtest::InputFixture {};
} // namespace

TEST_F(ContextPointerTest, MousePositionScalesWithTheCameraDistance) {
    VekInput& input = start();
    Context context;
    input.mousePosition = {400, 300, 0};
    engine->frameNumber = 1;
    EXPECT_EQ(context.getPointerPosition(), (Vec3f{80, 60, 0}));
    // Half the distance: half the world units per pixel.
    context.pCamera->eye = {0, 0, -160};
    engine->frameNumber = 2;
    EXPECT_EQ(context.getPointerPosition(), (Vec3f{40, 30, 0}));
    const Vec3f screen = context.pCamera->worldToScreen(context.pointerPosition);
    EXPECT_FLOAT_EQ(screen.x, 400.0f);
    EXPECT_FLOAT_EQ(screen.y, 300.0f);
}
