/*
 * Checks how a menu screen saves the pointer when it is covered, puts it back when it is
 * activated, and moves it to an item under key navigation. The first fixture calls onActivate and
 * onDeactivate directly and inspects the input service and the manager's snap counter. The second
 * pushes the screen on the manager and runs whole frames, so that items can become snap targets.
 * Both work through the services the engine points to, which must be set before use and cleared
 * before they are destroyed.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/ClassInfo.h"
#include "engine/core/TimeKeeper.h"
#include "engine/platform/ResourceManager.h"
#include "engine/platform/VekInput.h"
#include "engine/render/Camera.h"
#include "engine/render/Quad.h"
#include "engine/render/Texture.h"
#include "engine/render/gui/ContextManager.h"
#include "engine/render/gui/MenuScreenContext.h"
#include "engine/render/gui/SelectableRenderable.h"
#include "tests/render/RenderFixture.h"

namespace rendertest {
namespace {

// A screen under a context manager (whose pointer needs its two sprites) and
// an input service without devices.
class MenuScreenContextTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        newFileManager(FileManager::kModeLoose);
        writeLooseShaders();
        startDevice();
        engine->resourceManager = &resources;
        Texture& t = keep(new Texture(16, 8, 1, 0));
        for (Skin* s : t.skins)
            delete s;
        t.skins.clear();
        for (int i = 0; i < 2; ++i) {
            auto* q = new Quad();
            q->texture = &t;
            q->setPixelRect(IntRect(8 * i, 0, 8 * i + 8, 8));
            t.skins.push_back(q);
        }
        // Both sprites have to be registered before the manager is constructed further down.
        resources.add(U"mousePointer:0", t.skins[0]);
        resources.add(U"mousePointer:1", t.skins[1]);
        input = std::make_unique<VekInput>();
        engine->input = input.get();
        manager = std::make_unique<ContextManager>();
        screen = std::make_unique<MenuScreenContext>();
        manager->addChild(screen.get());
    }

    void TearDown() override {
        // The screen goes before the manager it was added to, and the input service outlives both.
        screen.reset();
        manager.reset();
        engine->input = nullptr;
        input.reset();
        engine->resourceManager = nullptr;
        RenderFixture::TearDown();
    }

    // The tolerance allows for float rounding in the camera's conversion between world and screen
    // coordinates.
    static void expectNear(const Vec3f& a, const Vec3f& b) {
        EXPECT_NEAR(a.x, b.x, 1e-3f);
        EXPECT_NEAR(a.y, b.y, 1e-3f);
        EXPECT_NEAR(a.z, b.z, 1e-3f);
    }

    ResourceManager resources;
    std::unique_ptr<VekInput> input;
    std::unique_ptr<ContextManager> manager;
    std::unique_ptr<MenuScreenContext> screen;
};

TEST_F(MenuScreenContextTest, StartsAtTheMiddleOfTheTopEdge) {
    const int h = engine->graphics != nullptr ? engine->graphics->gameHeight : 480;
    // World y points up from the middle of the view, so a game height of 480 puts the top edge at
    // 240. The saved pointer carries no depth, hence the z reset after the conversion.
    Vec3f expected = screen->pCamera->worldToScreen(Vec3f{0.0f, static_cast<float>(h / 2), 0.0f});
    expected.z = 0.0f;
    expectNear(screen->savedPointer, expected);
    EXPECT_EQ(MenuScreenContext::staticClassInfo().parent, &Context::staticClassInfo());
    EXPECT_EQ(screen->classInfo(), &MenuScreenContext::staticClassInfo());
}

// The two modes put in, then whether the pointer should return to its saved place and what the
// snap counter should hold afterwards.
struct ActivateCase {
    int navigationMode;
    int inputMode;
    bool restores;
    int snaps;
};

TEST_F(MenuScreenContextTest, ActivationRestoresAndSnapsByNavigationAndInputMode) {
    const ActivateCase cases[] = {
        {ContextManager::kKeyNavigation, 1, true, 2},
        {ContextManager::kKeyNavigation, 2, true, 2},
        {ContextManager::kPointerNavigation, 1, false, 0},
        {ContextManager::kPointerNavigation, 2, true, 0},
    };
    for (const ActivateCase& c : cases) {
        SCOPED_TRACE(c.navigationMode * 10 + c.inputMode);
        manager->navigationMode = c.navigationMode;
        // The manager is shared by the rows, so without this reset the pointer rows would still
        // see the 2 left by the key rows.
        manager->snapCounter = 0;
        input->inputMode = c.inputMode;
        // The starting point differs from the saved one, so a restored pointer can be told from
        // one left alone.
        input->mousePosition = Vec3f{7.0f, 9.0f, 0.0f};
        screen->savedPointer = Vec3f{100.0f, 50.0f, 0.0f};
        screen->onActivate(0);
        const Vec3f at = input->mousePosition;
        EXPECT_EQ(at.x == 100.0f && at.y == 50.0f, c.restores);
        EXPECT_EQ(manager->snapCounter, c.snaps);
    }
}

TEST_F(MenuScreenContextTest, CoveredScreenRemembersThePointerForItsReturn) {
    ++engine->frameNumber;
    screen->pointerFrame = engine->frameNumber; // this frame's pointer is known
    screen->pointerPosition = Vec3f{-30.0f, 20.0f, 5.0f};
    screen->onDeactivate(0);
    Vec3f expected = screen->pCamera->worldToScreen(Vec3f{-30.0f, 20.0f, 5.0f});
    // The conversion supplies x and y, while z is carried over from the world position unchanged.
    expected.z = 5.0f;
    expectNear(screen->savedPointer, expected);

    manager->navigationMode = ContextManager::kKeyNavigation;
    input->inputMode = 1;
    screen->onActivate(1);
    EXPECT_NEAR(input->mousePosition.x, expected.x, 1e-3f);
    EXPECT_NEAR(input->mousePosition.y, expected.y, 1e-3f);
    EXPECT_EQ(manager->snapCounter, 2);
}

// A clock that stands still; the frames set no step of their own.
class ScreenStillTimer : public host::MultimediaTimer {
public:
    // The millisecond count moves on by one with each call, so it does advance, unlike the
    // performance counter below, which stays at zero.
    host::DWORD timeGetTime() override { return ms += 1; }
    host::BOOL QueryPerformanceCounter(host::LARGE_INTEGER* count) override {
        count->QuadPart = 0;
        return host::TRUE;
    }
    void Sleep(host::DWORD) override {}
    host::DWORD ms = 0;
};

// The screen pushed on the manager with two items, driven by whole frames.
class MenuScreenNavigationTest : public MenuScreenContextTest {
protected:
    void SetUp() override {
        MenuScreenContextTest::SetUp();
        keeper = std::make_unique<TimeKeeper>(timer, [] { return std::int64_t(1000); });
        engine->timeKeeper = keeper.get();
        keeper->frameDelta.store(0.01);
        engine->hasFocus = true;
        // The base fixture added the screen as a plain child; it is detached here so that a test
        // can push it instead.
        manager->removeChild(screen.get());
        // The far item publishes first, so a snap to the first target fails.
        low = item(Vec3f{0.0f, -200.0f, 0.0f});
        high = item(Vec3f{0.0f, 200.0f, 0.0f});
    }

    void TearDown() override {
        // The base teardown would destroy the screen first. Here the manager goes while the pushed
        // screen still exists, and the base's own reset of the manager then finds an empty
        // pointer.
        manager.reset(); // the screen goes with the test's own pointer below
        engine->timeKeeper = nullptr;
        keeper.reset();
        MenuScreenContextTest::TearDown();
    }

    SelectableRenderable* item(const Vec3f& at) {
        auto* r = new SelectableRenderable();
        r->selectable = 1;
        r->position = at;
        // The transform is updated by hand after the position is set, so the item is in place
        // before it joins the screen.
        r->updateTransform();
        screen->addChild(r);
        return r;
    }

    void frame() {
        // A new frame number makes a pointer position recorded for the previous frame out of date.
        ++engine->frameNumber;
        // Targets from the previous frame are dropped before the tick, so they cannot mix with
        // those published during it.
        input->navigationTargets.destroyChildren();
        manager->tick(0.0, 0.0);
    }

    // Converts the centre of the item's bounds to screen coordinates, the space in which the input
    // service keeps the mouse position.
    Vec3f onScreen(SelectableRenderable* r) { return screen->pCamera->worldToScreen(r->boundsCentre); }

    ScreenStillTimer timer;
    std::unique_ptr<TimeKeeper> keeper;
    SelectableRenderable* high = nullptr;
    SelectableRenderable* low = nullptr;
};

TEST_F(MenuScreenNavigationTest, OpenedUnderKeysSnapsToTheItemNearestTheTopMiddle) {
    // The mode has to be chosen before the push, because activation reads it to decide on
    // snapping.
    manager->navigationMode = ContextManager::kKeyNavigation;
    manager->push(screen.get());
    frame();
    // At a game height of 480 the saved pointer stands at world y 240, which is 40 from the high
    // item and 440 from the low one.
    const Vec3f want = onScreen(high);
    EXPECT_NEAR(input->mousePosition.x, want.x, 1e-3f);
    EXPECT_NEAR(input->mousePosition.y, want.y, 1e-3f);
    // Activation under keys sets the counter to 2 and each frame takes one off: 1 after the first,
    // 0 after the second.
    EXPECT_EQ(manager->snapCounter, 1);
    frame();
    EXPECT_EQ(manager->snapCounter, 0);
}

} // namespace
} // namespace rendertest
