/*
 * Drives a ContextManager through single hand-made frames and checks which screen it activates,
 * updates, closes and draws. Journal-writing screens record the hooks they receive, and each test
 * compares the drained journal with the exact order expected. A frame is made by raising the
 * engine's frame number, adding input records and calling the manager's tick. The helper frame()
 * also empties three of the input lists first, so tests that inject events do these steps by hand.
 * Time comes from a frame step the tests set, and the drawing tests read pixels back from the
 * captured image.
 */
#include "engine/render/gui/ContextManager.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/ClassInfo.h"
#include "engine/core/TimeKeeper.h"
#include "engine/platform/ButtonEvent.h"
#include "engine/platform/CodeEvent.h"
#include "engine/platform/PointerTracker.h"
#include "engine/platform/ResourceManager.h"
#include "engine/render/Camera.h"
#include "engine/render/Quad.h"
#include "engine/render/VertexBuffer.h"
#include "engine/render/font/FontQuad2.h"
#include "engine/render/gui/IrisWipe.h"
#include "engine/render/gui/MousePointer.h"
#include "engine/render/gui/NavigationTarget.h"
#include "tests/render/RenderFixture.h"

namespace rendertest {
namespace {

// Opaque red in the same packed form as captured pixels, so a sprite pixel can be recognised by
// plain equality.
const std::uint32_t kRed = rgba(255, 0, 0, 255);

// A clock that stands still; the tests set the frame step themselves.
class StillTimer : public host::MultimediaTimer {
public:
    // Goes up by one on each call, so successive readings differ, while the performance counter
    // below stays at 0.
    host::DWORD timeGetTime() override { return ms += 1; }
    host::BOOL QueryPerformanceCounter(host::LARGE_INTEGER* count) override {
        count->QuadPart = 0;
        return host::TRUE;
    }
    void Sleep(host::DWORD) override {}
    host::DWORD ms = 0;
};

// A screen that writes its hooks into a shared journal.
class Screen : public Context {
public:
    // The journal is held by reference and is written to even by the destructor, so it has to
    // outlive each screen.
    Screen(std::vector<std::string>& journal, std::string name) : journal(journal), name(std::move(name)) {}
    ~Screen() override { journal.push_back(name + " deleted"); }
    void onActivate(std::uint8_t pending) override { journal.push_back(name + " activate " + std::to_string(pending)); }
    // The journal shows closing as 0 when another screen covers this one and as 1 when the screen
    // is retired because it finished.
    void onDeactivate(std::uint8_t closing) override {
        journal.push_back(name + " deactivate " + std::to_string(closing));
    }
    void onUpdate(double t, double d) override {
        ++updates;
        // Runs before the base update, which lets a test push another screen while the manager is
        // in the middle of updating this one.
        if (duringUpdate)
            duringUpdate();
        Context::onUpdate(t, d);
    }
    // Does not call the base, so a screen leaves only a journal line and adds no pixels of its own
    // to the drawing tests.
    void drawContents() override { journal.push_back(name + " draw"); }
    std::vector<std::string>& journal;
    std::string name;
    int updates = 0;
    std::function<void()> duringUpdate;
};

// The manager with its pointer sprites registered, an input service without
// devices of its own (the tests add the frame's event records), and a time
// keeper whose frame step the tests set.
class ContextManagerTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        newFileManager(FileManager::kModeLoose);
        writeLooseShaders();
        startDevice();
        engine->resourceManager = &resources;
        registerSprites();
        keeper = std::make_unique<TimeKeeper>(timer, [] { return std::int64_t(1000); });
        engine->timeKeeper = keeper.get();
        // Kept below the 0.05 s limit to which Context cuts longer steps, so the clocks in these
        // tests add up to the plain sum of the steps.
        keeper->frameDelta.store(0.01);
        input = std::make_unique<VekInput>();
        engine->input = input.get();
        input->inputMode = 1;
        engine->hasFocus = true;
        // Built last, when the resources, clock and input service are already reachable through
        // the engine.
        manager = std::make_unique<ContextManager>();
    }

    void TearDown() override {
        // Goes first, because the manager detaches the screens still open. Each engine pointer
        // below is cleared before its object is destroyed, so the engine is never left pointing at
        // a dead service.
        manager.reset();
        smallFont.reset();
        screens.clear();
        engine->input = nullptr;
        input.reset();
        engine->timeKeeper = nullptr;
        keeper.reset();
        engine->resourceManager = nullptr;
        RenderFixture::TearDown();
    }

    void registerSprites() {
        Texture& t = keep(new Texture(8, 8, 1, 0));
        MemoryImageFile image(8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                image.row(y)[x] = kRed;
        t.uploadRect(image);
        // Clearing the vector alone would only drop the pointers, so the skins the texture came
        // with are deleted before the two sprites take their place.
        for (Skin* s : t.skins)
            delete s;
        t.skins.clear();
        for (int i = 0; i < 2; ++i) {
            auto* q = new Quad();
            q->texture = &t;
            q->setPixelRect(IntRect(0, 0, 8, 8));
            // Half of the 8-pixel size on each axis, with y pointing up, so that the sprite is
            // centred on the pointer position.
            q->origin = Vec3f{-4, 4, 0};
            t.skins.push_back(q);
        }
        resources.add(U"mousePointer:0", t.skins[0]);
        resources.add(U"mousePointer:1", t.skins[1]);
    }

    // A screen owned by the test (never bDeleteWhenClosed unless a test sets it).
    Screen* screen(const std::string& name) {
        screens.push_back(std::make_unique<Screen>(journal, name));
        return screens.back().get();
    }

    // One engine frame: old records go, then the manager's update.
    void frame() {
        ++engine->frameNumber;
        input->codeEvents.destroyChildren();
        input->buttonEvents.destroyChildren();
        input->navigationTargets.destroyChildren();
        manager->tick(0.0, 0.0);
    }

    // The input list owns the event and destroys it with its other children. The returned pointer
    // is for checking afterwards who took the event, and must not be used after the next frame().
    CodeEvent* press(std::int32_t code) {
        auto* e = new CodeEvent();
        e->code = code;
        e->pressed = 1;
        e->fired = 1;
        input->codeEvents.addChild(e);
        return e;
    }
    ButtonEvent* pressButton(std::int32_t button) {
        auto* e = new ButtonEvent(button);
        e->justPressed = 1;
        e->down = 1;
        input->buttonEvents.addChild(e);
        return e;
    }
    PointerTracker* tap() {
        auto* t = new PointerTracker();
        t->justPressed = 1;
        t->down = 1;
        input->pointerTrackers.addChild(t);
        return t;
    }
    void target(float x, float y) { input->navigationTargets.appendChild(new NavigationTarget(x, y, 0)); }

    // Journal entries since the last call.
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(journal);
        return out;
    }

    using Lines = std::vector<std::string>;

    ResourceManager resources;
    StillTimer timer;
    std::unique_ptr<TimeKeeper> keeper;
    std::unique_ptr<VekInput> input;
    std::vector<std::string> journal;
    // Declared after the journal, so it is destroyed before it and the screens' destructors still
    // have somewhere to write.
    std::vector<std::unique_ptr<Screen>> screens;
    std::unique_ptr<ContextManager> manager;
    std::unique_ptr<FontQuad2> smallFont;
};

TEST_F(ContextManagerTest, BuiltWithItsLayersAndDefaults) {
    EXPECT_EQ(manager->classInfo(), &ContextManager::staticClassInfo());
    EXPECT_EQ(ContextManager::staticClassInfo().parent, &Context::staticClassInfo());
    EXPECT_EQ(ContextManager::staticClassInfo().factory, nullptr);
    EXPECT_EQ(manager->pPointer->parent, manager->pPointerLayer);
    EXPECT_EQ(manager->pIris->parent, manager->pIrisLayer);
    EXPECT_TRUE(manager->pIris->unbounded());
    // The pointer and wipe layers have parents of their own but are not counted here, so
    // childCount is the number of open screens.
    EXPECT_EQ(manager->childCount, 0);
    EXPECT_EQ(manager->navigationMode, 1);
    EXPECT_EQ(manager->confirmAnswer, -1);
    EXPECT_EQ(manager->bFinished, 0);
}

// Follows one screen through being opened, covered and uncovered. The second activation carries 0
// because the pending flag was used up by the first, and closing b passes 1 where covering a
// passed 0.
TEST_F(ContextManagerTest, PushRetireAndReactivate) {
    Screen* a = screen("a");
    Screen* b = screen("b");
    a->bFinished = 1;
    manager->push(a);
    EXPECT_EQ(a->bActivatePending, 1);
    EXPECT_EQ(a->bFinished, 0) << "push reopens a finished screen";
    frame();
    EXPECT_EQ(take(), (Lines{"a activate 1"}));
    EXPECT_EQ(manager->pTop, a);
    EXPECT_EQ(a->bActivatePending, 0);

    manager->push(b);
    // Set to closed by hand, so that the 0 checked below can only come from the change of top
    // screen.
    manager->pIris->target = 1.0f;
    frame();
    EXPECT_EQ(take(), (Lines{"a deactivate 0", "b activate 1"}));
    EXPECT_EQ(manager->pIris->target, 0.0f) << "a new top opens the wipe";

    b->bFinished = 1;
    frame();
    EXPECT_EQ(take(), (Lines{"b deactivate 1", "a activate 0"}));
    // The manager lets a closed screen go without deleting it, since bDeleteWhenClosed was not
    // set.
    EXPECT_EQ(b->parent, nullptr);
    EXPECT_EQ(manager->pActive, a);
}

// Both screens pushed before an update: only the last is activated; the
// first gets its pending activation when it is finally uncovered.
TEST_F(ContextManagerTest, TwoPushesBeforeAnUpdate) {
    Screen* a = screen("a");
    Screen* b = screen("b");
    manager->push(a);
    manager->push(b);
    frame();
    EXPECT_EQ(take(), (Lines{"b activate 1"}));
    b->bFinished = 1;
    frame();
    EXPECT_EQ(take(), (Lines{"b deactivate 1", "a activate 1"}));
}

// A covered screen that finished goes with the screen above it, in one
// update and without being activated again; deleted when asked.
TEST_F(ContextManagerTest, SeveralScreensRetireInOneUpdate) {
    Screen* a = screen("a");
    // Not held by the fixture, because the manager deletes it on closing and a second owner would
    // delete it again.
    auto* b = new Screen(journal, "b");
    Screen* c = screen("c");
    manager->push(a);
    manager->push(b);
    manager->push(c);
    frame();
    take();
    b->bDeleteWhenClosed = 1;
    b->bFinished = 1;
    frame();
    // b has finished but lies under c, so it stays in the stack until c goes.
    EXPECT_EQ(take(), Lines{}) << "only the last screen is looked at";
    c->bFinished = 1;
    frame();
    EXPECT_EQ(take(), (Lines{"c deactivate 1", "b deactivate 1", "b deleted", "a activate 1"}))
        << "a was covered before its first activation: its pending flag still holds";
    EXPECT_EQ(manager->childCount, 1);
}

TEST_F(ContextManagerTest, OnlyTheTopScreenRunsAndItsClockMoves) {
    Screen* a = screen("a");
    Screen* b = screen("b");
    manager->push(a);
    frame();
    manager->push(b);
    keeper->frameDelta.store(0.02);
    frame();
    // b runs for two frames of 0.02 and reaches 0.04. The manager also counted the first frame of
    // 0.01, which gives 0.05, while a stopped at 0.01 when it was covered.
    frame();
    EXPECT_EQ(a->updates, 1);
    EXPECT_DOUBLE_EQ(a->time, 0.01) << "a covered screen's clock stands still";
    EXPECT_EQ(b->updates, 2);
    EXPECT_DOUBLE_EQ(b->time, 0.04);
    EXPECT_DOUBLE_EQ(manager->time, 0.05);
}

// Closing the last screen: the next update retires it, raises the quit signal
// and reads no input.
TEST_F(ContextManagerTest, LastScreenClosedSetsTheQuitSignal) {
    Screen* a = screen("a");
    manager->push(a);
    frame();
    a->bFinished = 1;
    ++engine->frameNumber;
    // Added after the frame number goes up and followed by a direct tick, because frame() would
    // destroy the event before the manager could see it.
    CodeEvent* up = press(200);
    manager->tick(0.0, 0.0);
    EXPECT_EQ(manager->bFinished, 1);
    // Still unowned, and the navigation mode is still 1, although a direction key would normally
    // be claimed and switch it to 2.
    EXPECT_EQ(up->owner, nullptr);
    EXPECT_EQ(manager->navigationMode, 1);
    EXPECT_EQ(manager->childCount, 0);
}

// Each case opens b over a and tries one input. The tick only marks b as finished, and the frame
// after it takes b away and brings a back to the top. The same button on the next joystick lies 48
// codes higher: 273 + 48 = 321.
TEST_F(ContextManagerTest, BackActionInputs) {
    struct Case {
        const char* name;
        std::int32_t code;   // -1: the mouse's back button
        std::int32_t mode;   // navigation mode at the press
        bool closes;
    };
    const Case cases[] = {
        {"escape", 1, 1, true},          {"mouse back", -1, 1, true},
        {"joystick 0 button 1", 273, 2, true}, {"joystick 1 button 1", 321, 2, true},
        {"joystick back outside key navigation", 273, 1, false}, {"other key", 57, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen* a = screen("a");
        Screen* b = screen("b");
        manager->push(a);
        manager->push(b);
        frame();
        manager->navigationMode = c.mode;
        // With this device value the navigation mode test sees mode 2 survive an update, so a mode
        // set for a joystick case still holds during the tick.
        input->lastDevice = 3;
        ++engine->frameNumber;
        if (c.code < 0)
            pressButton(3);
        else
            press(c.code);
        manager->tick(0.0, 0.0);
        EXPECT_EQ(b->bFinished, c.closes ? 1 : 0);
        frame();
        EXPECT_EQ(manager->pTop, c.closes ? static_cast<Context*>(a) : b);
        a->bFinished = 1;
        b->bFinished = 1;
        frame();
        // Emptying the stack raised the quit signal, which would otherwise carry over into the
        // next case.
        manager->bFinished = 0;
    }
}

// The back action claims its event, so nothing else sees the Escape; a
// screen that cannot be closed by back ignores it and any input.
TEST_F(ContextManagerTest, CloseOnBackOffIgnoresBackAndAnyInput) {
    Screen* a = screen("a");
    a->bCloseOnBack = 0;
    a->bCloseOnAnyInput = 1;
    manager->push(a);
    frame();
    ++engine->frameNumber;
    CodeEvent* escape = press(1);
    // This key and the tap below would each close a screen that has bCloseOnAnyInput set, as the
    // next test shows, but bCloseOnBack being off blocks them too.
    press(57);
    tap();
    manager->tick(0.0, 0.0);
    EXPECT_EQ(a->bFinished, 0);
    EXPECT_EQ(escape->owner, nullptr);

    a->bCloseOnBack = 1;
    ++engine->frameNumber;
    // The events were not cleared, so the same Escape is offered again and only the flag has
    // changed.
    manager->tick(0.0, 0.0);
    EXPECT_EQ(escape->owner, manager.get());
    EXPECT_EQ(a->bFinished, 1);
}

TEST_F(ContextManagerTest, CloseOnAnyInput) {
    struct Case {
        const char* name;
        std::int32_t code; // 0: a tap
        const void* trackerClaim;
        bool closes;
    };
    // Only its address matters: it stands for a claimant other than the manager.
    int other = 0;
    const Case cases[] = {
        {"player 1 fire", 57, nullptr, true},           {"player 2 fire", 42, nullptr, true},
        {"player 1 fire button", 272, nullptr, true},   {"player 2 fire button", 320, nullptr, true},
        {"tap", 0, nullptr, true},                      {"tap claimed by another", 0, &other, false},
        {"unbound key", 30, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // frame() leaves trackers alone, so the tap of the previous case would close this screen
        // during the frame that opens it.
        input->pointerTrackers.destroyChildren();
        Screen* a = screen("a");
        a->bCloseOnAnyInput = 1;
        manager->push(a);
        frame();
        ++engine->frameNumber;
        input->codeEvents.destroyChildren();
        PointerTracker* t = nullptr;
        if (c.code == 0) {
            t = tap();
            t->claimedBy = c.trackerClaim;
        } else {
            press(c.code);
        }
        manager->tick(0.0, 0.0);
        EXPECT_EQ(a->bFinished, c.closes ? 1 : 0);
        if (t != nullptr) {
            // A tap that closes the screen is claimed by the manager, while a claim made earlier
            // is respected and left as it was.
            EXPECT_EQ(t->claimedBy, c.closes ? manager.get() : c.trackerClaim);
        }
        a->bFinished = 1;
        frame();
        manager->bFinished = 0;
    }
    // The profile's bindings are the ones read.
    manager->profile.fireKey[0] = 30;
    Screen* a = screen("a2");
    a->bCloseOnAnyInput = 1;
    manager->push(a);
    frame();
    ++engine->frameNumber;
    press(30);
    manager->tick(0.0, 0.0);
    EXPECT_EQ(a->bFinished, 1);
}

// An answer other than -1 is waiting, but a is the only screen, so the answer is dropped and a
// stays open.
TEST_F(ContextManagerTest, ConfirmAnswerWithNothingBeneathIsCleared) {
    Screen* a = screen("a");
    manager->push(a);
    frame();
    manager->confirmAnswer = 0;
    frame();
    EXPECT_EQ(a->bFinished, 0);
    EXPECT_EQ(manager->confirmAnswer, -1);
}

// Targets on a 64 x 48 game area: the pointer in the middle, one target in
// each direction and one up-right.
TEST_F(ContextManagerTest, KeyAndJoystickNavigation) {
    struct Case {
        const char* name;
        std::vector<std::int32_t> codes;
        Vec3f expected;
    };
    const Case cases[] = {
        {"up key", {200}, {32, 40, 0}},
        {"down key", {208}, {32, 8, 0}},
        {"left key", {203}, {8, 24, 0}},
        {"right key", {205}, {56, 24, 0}},
        {"joystick 2 right", {355}, {56, 24, 0}},
        {"joystick 3 up", {400}, {32, 40, 0}},
        {"up and right: the diagonal", {200, 205}, {46, 38, 0}},
        {"up and down cancel: the nearest", {200, 208}, {34, 25, 0}},
    };
    Screen* a = screen("a");
    manager->push(a);
    frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Put back for each case, so that every one of them proves the switch to mode 2 by itself.
        manager->navigationMode = 1;
        input->lastDevice = 3;
        ++engine->frameNumber;
        input->codeEvents.destroyChildren();
        input->navigationTargets.destroyChildren();
        // The previous case moved the pointer onto its target, so each search has to start from
        // the middle again.
        input->mousePosition = Vec3f{32, 24, 0};
        for (auto [x, y] : {std::pair{32.f, 40.f}, {32.f, 8.f}, {8.f, 24.f}, {56.f, 24.f}, {46.f, 38.f}, {34.f, 25.f}})
            target(x, y);
        std::vector<CodeEvent*> events;
        for (std::int32_t code : c.codes)
            events.push_back(press(code));
        manager->tick(0.0, 0.0);
        EXPECT_EQ(manager->navigationMode, 2);
        EXPECT_EQ(input->mousePosition, c.expected);
        EXPECT_EQ(input->inputMode, 1);
        for (CodeEvent* e : events)
            EXPECT_EQ(e->owner, manager.get()) << "every claimed event is taken";
    }
}

// Enter clicks where the pointer is, in the next frame; the direction keys
// of that frame are ignored.
TEST_F(ContextManagerTest, SelectMakesAClickForTheNextFrame) {
    Screen* a = screen("a");
    manager->push(a);
    frame();
    input->mousePosition = Vec3f{16, 12, 0};
    input->pointerTrackers.destroyChildren();
    ++engine->frameNumber;
    press(28);
    press(205);
    // Lies to the right of the pointer, so it would be jumped to if the right key counted in this
    // frame.
    target(56, 24);
    manager->tick(0.0, 0.0);
    EXPECT_EQ(manager->navigationMode, 2);
    EXPECT_EQ(input->mousePosition, (Vec3f{16, 12, 0}));
    ASSERT_EQ(input->pointerTrackers.childCount, 1);
    auto* t = static_cast<PointerTracker*>(input->pointerTrackers.lastChild);
    const GraphicsPoint p = engine->graphics->gameToWindow(GraphicsPoint{16, 12, 0});
    const Vec3f window{p.x, p.y, 0};
    EXPECT_EQ(t->windowPosition, window);
    EXPECT_EQ(t->startWindowPosition, window);
    EXPECT_EQ(t->pressFrame, engine->frameNumber + 1);
    EXPECT_EQ(t->releaseFrame, engine->frameNumber + 1);
    EXPECT_EQ(t->touchId, -1);
    EXPECT_EQ(t->state, PointerTracker::kNew);
}

TEST_F(ContextManagerTest, NavigationModeChanges) {
    Screen* a = screen("a");
    manager->push(a);
    frame();
    input->lastDevice = 3;
    ++engine->frameNumber;
    press(205);
    manager->tick(0.0, 0.0);
    EXPECT_EQ(manager->navigationMode, 2) << "a direction switches even without a target";
    const auto lines = logTexts();
    // The question marks are escaped because two of them before a bracket form a trigraph, which a
    // compiler may replace with a single character.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "\?\?\?(): Setting menu navigation mode to {2}"), lines.end());

    // Snapping: twice onto the nearest target, then no more.
    manager->snapCounter = 2;
    // Each pass puts the pointer back at (10, 10) and offers one target. The key press is cleared
    // as well, so only the counter can move the pointer: it goes 2, 1, 0 and the third pass leaves
    // the pointer alone.
    for (int i = 0; i < 3; ++i) {
        input->mousePosition = Vec3f{10, 10, 0};
        ++engine->frameNumber;
        input->codeEvents.destroyChildren();
        input->navigationTargets.destroyChildren();
        target(20, 20);
        manager->tick(0.0, 0.0);
        EXPECT_EQ(input->mousePosition, i < 2 ? (Vec3f{20, 20, 0}) : (Vec3f{10, 10, 0}));
    }
    EXPECT_EQ(manager->snapCounter, 0);

    // Mouse movement alone stays; a click leaves at the end of that update.
    input->mouseDelta = Vec3f{5, 0, 0};
    frame();
    EXPECT_EQ(manager->navigationMode, 2);
    // The mouse delta is still set from before, and this device value is the one change that makes
    // the mode drop back to 1.
    input->lastDevice = 1;
    frame();
    EXPECT_EQ(manager->navigationMode, 1);

    // Touch mode leaves at once.
    manager->setNavigationMode(2);
    // The mode changes inside inputModeChanged, with no update needed. With inputMode back at 1
    // the same call leaves mode 2 as it is.
    input->inputMode = 2;
    manager->inputModeChanged();
    EXPECT_EQ(manager->navigationMode, 1);
    input->inputMode = 1;
    manager->setNavigationMode(2);
    manager->inputModeChanged();
    EXPECT_EQ(manager->navigationMode, 2);
}

// Asked while no screen is open: the hit search gives null, and the best-match search must not
// write to either of its in-out arguments, which start with recognisable values.
TEST_F(ContextManagerTest, PointerQueriesGoToTheTopScreen) {
    int skip = 0;
    EXPECT_EQ(manager->findHit(skip), nullptr);
    VekBase* best = manager.get();
    float bestScore = 0.5f;
    manager->findBest(best, bestScore);
    EXPECT_EQ(best, manager.get()) << "no screen: untouched";
    EXPECT_EQ(bestScore, 0.5f);
}

// The top screen, then the pointer, then the wipe over both; nothing of the
// screens beneath.
TEST_F(ContextManagerTest, DrawingOrder) {
    Screen* a = screen("a");
    Screen* b = screen("b");
    manager->push(a);
    manager->push(b);
    // In the middle of the game area the whole sprite is in view and within the captured image.
    input->mousePosition = Vec3f{float(graphics->gameWidth / 2), float(graphics->gameHeight / 2), 0};
    frame();
    take();
    // Renders one frame without updating the manager, so the pointer flag, the focus and the wipe
    // amount changed below are all read at drawing time. It also adds the top screen's draw line
    // to the journal.
    auto redPixels = [&] {
        beginPixelFrame();
        manager->render();
        auto image = capture();
        int n = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                n += image->row(y)[x] == kRed;
        graphics->present();
        return n;
    };
    EXPECT_GT(redPixels(), 0) << "the pointer is drawn";
    EXPECT_EQ(take(), (Lines{"b draw"}));
    b->bShowPointer = 0;
    EXPECT_EQ(redPixels(), 0);
    b->bShowPointer = 1;
    engine->hasFocus = false;
    EXPECT_EQ(redPixels(), 0) << "no pointer without the window's focus";
    engine->hasFocus = true;
    manager->pIris->amount = 1.0f;
    EXPECT_EQ(redPixels(), 0) << "the closed wipe covers the pointer";
}

// Renders before any push or update, so drawing has to cope with an empty stack.
TEST_F(ContextManagerTest, NothingDrawnWithoutScreens) {
    beginPixelFrame();
    manager->render();
    graphics->present();
    EXPECT_EQ(take(), Lines{});
}

// One game unit per back-buffer pixel: the graph's bars of 10 ms hang from
// the top edge at the right; the frame rate is written in white in the
// game's small font, its right end 2 units in from the top-right corner.
TEST_F(ContextManagerTest, FrameRateDisplayOnRequest) {
    graphics->gameWidth = 64;
    graphics->gameHeight = 48;
    // The depth is half the game width, here 64 / 2 = 32, which makes one unit cover one pixel.
    manager->pCamera->eye.z = -32.0f; // the camera took its depth from the default width
    std::fill(std::begin(engine->frameMsHistory), std::end(engine->frameMsHistory), 10);
    engine->framesPerSecond = 100.0;
    // The text is refreshed only when the clock is later than this, and 0 would not be later than
    // 0.
    manager->nextFpsRefresh = -1.0; // the still clock reads 0
    smallFont = std::make_unique<FontQuad2>(U"[small]");
    smallFont->addProviderGDI(12, 0);
    smallFont->init();
    resources.add(U"fontSmall", smallFont.get());
    // White pixels of the text right of x and above y.
    auto whiteIn = [](const MemoryImageFile& image, int x0, int y0) {
        int n = 0;
        for (int y = y0; y < 24; ++y)
            for (int x = x0; x < 32; ++x)
                n += (at(image, x, y) & 0xFFFFFFu) == 0xFFFFFFu ? 1 : 0;
        return n;
    };
    Screen* a = screen("a");
    a->bShowPointer = 0;
    manager->push(a);
    frame();
    auto drawn = [&] {
        beginPixelFrame();
        manager->render();
        auto image = capture();
        graphics->present();
        return image;
    };
    auto image = drawn();
    EXPECT_EQ(at(*image, 5, 20) & 0xFFFFFFu, 0u) << "off by default";
    EXPECT_EQ(whiteIn(*image, -32, -24), 0);

    manager->profile.bShowFrameRate = 1;
    image = drawn();
    // The 30 bars cover x from 2 to 32 and hang from y 24 down to 14, so this pixel is inside
    // them, (20, 10) is below and (-5, 20) is to the left. Red grows from 127 at the top edge to
    // 255 at the foot, hence the loose limit of 100.
    const std::uint32_t bar = at(*image, 20, 20);
    EXPECT_GT(bar & 0xFF, 100u) << "red";
    EXPECT_EQ(bar & 0xFFFF00u, 0u);
    EXPECT_EQ(at(*image, 20, 10) & 0xFFFFFFu, 0u) << "below the 10 ms bar";
    EXPECT_EQ(at(*image, -5, 20) & 0xFFFFFFu, 0u) << "left of the 30 frames";
    EXPECT_EQ(manager->shownFps, 100.0f);
    EXPECT_GT(whiteIn(*image, -32, 22 - smallFont->height), 10) << "the text hangs from the top edge";
    EXPECT_EQ(whiteIn(*image, 30, -24), 0) << "it ends 2 units left of the right edge";
    EXPECT_EQ(whiteIn(*image, -32, 22), 0) << "and 2 units below the top edge";

    a->bHideFpsText = 1;
    image = drawn();
    EXPECT_EQ(whiteIn(*image, -32, -24), 0) << "the screen hides the text";
    EXPECT_GT(at(*image, 20, 20) & 0xFF, 100u) << "not the graph";
}

// A screen that pushes another during its update gives up the back action
// of that frame: the Escape is left for the new screen.
TEST_F(ContextManagerTest, NoBackActionAfterAPushInTheSameUpdate) {
    Screen* a = screen("a");
    Screen* b = screen("b");
    manager->push(a);
    frame();
    // The push happens inside a's own update, before the manager comes to the back action of the
    // same tick.
    a->duringUpdate = [&] { manager->push(b); };
    ++engine->frameNumber;
    CodeEvent* escape = press(1);
    manager->tick(0.0, 0.0);
    EXPECT_EQ(escape->owner, nullptr);
    EXPECT_EQ(a->bFinished, 0);
    // The callback refers to the local variable b, so it is dropped before b goes out of scope.
    a->duringUpdate = nullptr;
}

// Each of the 30 frames takes four vertices, 120 in all: number 0 sits on the top edge, and
// numbers 1 and 3 at the foot, one unit down per millisecond. Bars go leftwards from the newest
// frame.
TEST_F(ContextManagerTest, FrameGraphHangsFromTheTopRight) {
    std::int32_t history[512] = {};
    history[9] = 17;  // the frame before frame 10
    history[8] = 3;
    history[511] = 40; // wraps below frame 0
    VertexBuffer graph;
    // Frame 522 starts at entry 521 - 512 = 9, and ten steps further back is entry 511. The odd
    // width shows that the half is rounded down: 641 / 2 gives 320.
    ContextManager::buildFrameGraph(graph, history, 512 + 10, 641, 480);
    ASSERT_EQ(graph.vertexCount, 120);
    const Vertex* v = graph.vertices;
    EXPECT_EQ(v[0].x, 320.0f);
    EXPECT_EQ(v[0].y, 240.0f);
    EXPECT_EQ(v[0].color, (VColor{127, 0, 0, 255}));
    EXPECT_EQ(v[1].y, 240.0f - 17);
    EXPECT_EQ(v[1].color, (VColor{255, 0, 0, 255}));
    EXPECT_EQ(v[2].x, 319.0f);
    EXPECT_EQ(v[3].y, 240.0f - 17);
    EXPECT_EQ(v[5].y, 240.0f - 3);
    EXPECT_EQ(v[4 * 10 + 1].y, 240.0f - 40) << "step 10 is frame 511";
    EXPECT_EQ(v[4 * 29 + 2].x, 320.0f - 30);
}

// A refresh at 1.0 sets the next one to 1.0 + 0.125 = 1.125. The following refresh counts from the
// moment it really happened, 1.126, and gives 1.251. The text has one decimal, so 59.96 reads
// 60.0.
TEST_F(ContextManagerTest, FrameRateTextRefreshesEightTimesASecond) {
    engine->framesPerSecond = 59.96;
    EXPECT_EQ(manager->frameRateText(1.0), VString(U"60.0"));
    engine->framesPerSecond = 30.0;
    EXPECT_EQ(manager->frameRateText(1.1), VString(U"60.0"));
    EXPECT_EQ(manager->frameRateText(1.125), VString(U"60.0")) << "only later than the refresh time";
    EXPECT_EQ(manager->frameRateText(1.126), VString(U"30.0"));
    EXPECT_DOUBLE_EQ(manager->nextFpsRefresh, 1.251);
}

// The open screens belong to their owners: the manager lets them go.
TEST_F(ContextManagerTest, DestructionDetachesScreens) {
    Screen* a = screen("a");
    manager->push(a);
    frame();
    take();
    manager.reset();
    EXPECT_EQ(a->parent, nullptr);
    // An empty journal means that the screen was neither deactivated nor deleted, although it was
    // open and active.
    EXPECT_EQ(take(), Lines{});
}

} // namespace
} // namespace rendertest
