/*
 * Feeds mouse and touch input to the handlers and checks the trackers, mouse position, mode
 * broadcasts and cursor warps that follow. A left press or a touch opens a tracker, ticks take it
 * through pressed, held and released, and the tick after the release drops it from the list.
 * Positions arrive in window pixels with y downwards and become game units with y upwards. A warp
 * is a request flag, which tests clear by hand to stand for the engine having made the warp or to
 * see whether it is raised again.
 */
#include <gtest/gtest.h>

#include "tests/platform/InputTestFixture.h"

using namespace inputtest;

namespace {

// Counts the input-mode notifications it receives.
class ModeListener : public VekBase {
public:
    void inputModeChanged() override { calls += 1; }
    int calls = 0;
};

class InputPointerTest : public InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        start();
    }

    // What the window procedure does with a mouse move, press and release.
    void move(int x, int y) {
        input->setInputMode(1);
        input->onMouseMove(x, y);
    }
    void press(int button) {
        input->setInputMode(1);
        input->onMouseButtonDown(button);
    }
    void release(int button) { input->onMouseButtonUp(button); }

    PointerTracker* first() {
        const std::vector<PointerTracker*> list = trackers();
        return list.empty() ? nullptr : list[0];
    }
};

TEST_F(InputPointerTest, TheFirstMouseMoveSwitchesToMouseModeAndNotifiesEveryObjectOnce) {
    ModeListener a;
    ModeListener b;
    // Counted once a and b exist, so that it matches the number in the log. The second move finds
    // the mode already at 1 and notifies nobody.
    const int objects = engine->objectList.childCount;
    move(10, 10);
    move(12, 10);
    EXPECT_EQ(input->inputMode, 1);
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 1);
    EXPECT_EQ(countLog("Setting input mode to 1"), 1);
    EXPECT_EQ(countLog("Notifying " + std::to_string(objects) + " objects."), 1);
    // A move alone leaves the last device; a press or a wheel turn sets it.
    EXPECT_EQ(input->lastDevice, 0);
    press(1);
    EXPECT_EQ(input->lastDevice, 1);
    // A touch switches back.
    input->onTouchDown(7, 100, 100);
    EXPECT_EQ(input->inputMode, 2);
    EXPECT_EQ(input->lastDevice, 2);
    EXPECT_EQ(a.calls, 2);
}

// Deletes the object created after it when told about the input mode.
class NeighbourDeleter : public VekBase {
public:
    void inputModeChanged() override {
        calls += 1;
        delete neighbour;
        // Cleared so that a further broadcast would delete null, which does nothing.
        neighbour = nullptr;
    }
    VekBase* neighbour = nullptr;
    int calls = 0;
};

TEST_F(InputPointerTest, AHandlerMayDeleteItsNeighbourDuringTheModeBroadcast) {
    NeighbourDeleter deleter;
    // Created between deleter and after, so the walk loses the very object it would visit next and
    // must still reach the one behind it.
    deleter.neighbour = new ModeListener; // next on the object list
    ModeListener after;
    move(10, 10);
    EXPECT_EQ(deleter.calls, 1);
    EXPECT_EQ(deleter.neighbour, nullptr);
    EXPECT_EQ(after.calls, 1) << "the walk goes on past the deleted object";
}

TEST_F(InputPointerTest, AClickBetweenTwoTicksPressesThenReleasesTheTracker) {
    move(100, 100);
    press(0);
    release(0);
    EXPECT_EQ(input->mouseButtonState[0], 2);
    tick();
    ASSERT_NE(first(), nullptr);
    EXPECT_EQ(first()->state, PointerTracker::kPressed);
    EXPECT_EQ(first()->justPressed, 1);
    // The button is already up, so the tracker carries -1, where a held left button shows 0. Its
    // release waits for the next tick, which lets the press be seen first.
    EXPECT_EQ(first()->touchId, -1);
    EXPECT_EQ(input->mouseButtonState[0], 0);
    tick();
    ASSERT_NE(first(), nullptr);
    EXPECT_EQ(first()->state, PointerTracker::kReleased);
    EXPECT_EQ(first()->justReleased, 1);
    EXPECT_EQ(first()->clicked, 1);
    tick();
    EXPECT_EQ(first(), nullptr);
}

TEST_F(InputPointerTest, ReleasingAnyButtonEndsTheLeftGesture) {
    move(100, 100);
    press(0);
    tick();
    tick();
    ASSERT_NE(first(), nullptr);
    EXPECT_EQ(first()->state, PointerTracker::kHeld);
    EXPECT_EQ(first()->touchId, 0);
    press(1);  // the right button starts no gesture
    tick();
    EXPECT_EQ(trackers().size(), 1u);
    // The left button is still down, yet this release ends its gesture.
    release(1);
    tick();
    ASSERT_NE(first(), nullptr);
    EXPECT_EQ(first()->state, PointerTracker::kReleased);
}

TEST_F(InputPointerTest, DragNeedsMoreThanTwentyPixels) {
    // The limit is strict: 20.0 still counts as a click, while 20.5 is a drag and gives no click
    // on release.
    for (const float distance : {20.0f, 20.5f}) {
        move(100, 100);
        press(0);
        tick();
        tick();
        // Moves arrive in whole pixels; place the sub-pixel end directly.
        input->onMouseMove(120, 100);
        first()->windowPosition.x = 100.0f + distance;
        tick();
        const bool dragged = distance > 20.0f;
        EXPECT_EQ(first()->dragged, dragged ? 1 : 0) << distance;
        EXPECT_EQ(first()->dragStarted, dragged ? 1 : 0) << distance;
        tick();
        EXPECT_EQ(first()->dragStarted, 0);
        release(0);
        first()->windowPosition.x = 100.0f + distance;
        tick();
        EXPECT_EQ(first()->clicked, dragged ? 0 : 1) << distance;
        tick();
        ASSERT_EQ(first(), nullptr);
    }
}

TEST_F(InputPointerTest, TouchContactsMakeTheirOwnTrackers) {
    input->onTouchDown(3, 100, 100);
    input->onTouchDown(4, 200, 100);
    tick();
    ASSERT_EQ(trackers().size(), 2u);
    EXPECT_EQ(input->findPointer(4), trackers()[1]);
    // The oldest contact drives the pointer in touch mode.
    EXPECT_EQ(input->mousePosition.x, 100.0f);
    // Window y 100 in a height of 480 becomes 480 - 100 = 380.
    EXPECT_EQ(input->mousePosition.y, 380.0f);

    // The same id down again ends the first gesture and starts another.
    input->onTouchDown(3, 300, 300);
    ASSERT_EQ(trackers().size(), 3u);
    // The old tracker loses its id at once, so a lookup of 3 reaches the new one, but it reports
    // its release at the next tick.
    EXPECT_EQ(trackers()[0]->touchId, -1);
    EXPECT_EQ(input->findPointer(3), trackers()[2]);
    tick();
    EXPECT_EQ(trackers()[0]->state, PointerTracker::kReleased);

    // Fetched before the touch goes up, because findPointer(4) returns null afterwards. The
    // position given with the release, 230, replaces the 220 of the move.
    PointerTracker* second = input->findPointer(4);
    input->onTouchMove(4, 220, 100);
    input->onTouchUp(4, 230, 100);
    tick();
    EXPECT_EQ(input->findPointer(4), nullptr);
    EXPECT_EQ(second->state, PointerTracker::kReleased);
    EXPECT_EQ(second->windowPosition.x, 230.0f);
    EXPECT_EQ(second->gamePosition.x, 230.0f);
}

TEST_F(InputPointerTest, ACapturedMouseMovesByItsOffsetFromTheCentreAtTheArtScale) {
    input->windowActive = 1;
    engine->hq2x_generic = 2;
    move(320, 240);
    input->setMouseCapture(true);
    EXPECT_TRUE(devices.grabbed);
    EXPECT_EQ(input->warpRequested, 1);
    EXPECT_EQ(input->warpTarget[0], 320);
    EXPECT_EQ(countLog("Setting mouse capture to {true}"), 1);
    input->warpRequested = 0;
    tick();
    const Vec3f before = input->mousePosition;
    // 10 pixels right of the centre at scale 2 move the pointer 10 / 2 = 5 units. The tick then
    // sets the window position back to 320 and asks for another warp, so the next offset is
    // measured from the centre again.
    input->onMouseMove(330, 240);
    tick();
    EXPECT_FLOAT_EQ(input->mousePosition.x - before.x, 5.0f);
    EXPECT_FLOAT_EQ(input->mouseDelta.x, 5.0f);
    EXPECT_EQ(input->warpRequested, 1);
    EXPECT_EQ(input->windowMousePosition[0], 320);
    EXPECT_EQ(input->awaitingWarp, 0);
}

TEST_F(InputPointerTest, SetMousePositionMovesTheCursorOnlyWhenUncaptured) {
    input->windowActive = 1;
    move(0, 0);
    // Game y 120 becomes window y 480 - 120 = 360. Placing the pointer is not a movement, so
    // mouseDelta stays zero.
    input->setMousePosition({160.0f, 120.0f, 0.0f});
    EXPECT_EQ(input->warpRequested, 1);
    EXPECT_EQ(input->warpTarget[0], 160);
    EXPECT_EQ(input->warpTarget[1], 360);  // y grows downwards in the window
    EXPECT_EQ(input->mouseDelta, Vec3f());

    input->warpRequested = 0;
    input->setMouseCapture(true);
    // Capturing asks for a warp of its own, which would hide whether placing the pointer asks for
    // one.
    input->warpRequested = 0;
    input->setMousePosition({10.0f, 10.0f, 0.0f});
    EXPECT_EQ(input->warpRequested, 0);
    EXPECT_EQ(input->mousePosition, (Vec3f{10.0f, 10.0f, 0.0f}));

    // Touch mode and an inactive window leave the cursor too.
    input->setMouseCapture(false);
    input->warpRequested = 0;
    input->windowActive = 0;
    input->setMousePosition({10.0f, 10.0f, 0.0f});
    EXPECT_EQ(input->warpRequested, 0);
}

TEST_F(InputPointerTest, ThePlayersMoveAfterAPlacedPointerIsTakenWhetherOrNotTheWarpWasMade) {
    // The cursor may already stand on the target, and then the display
    // reports no arrival: a far move is the player's, before or after the warp.
    for (const bool warpMade : {false, true}) {
        SCOPED_TRACE(warpMade ? "warp made" : "warp pending");
        input->windowActive = 1;
        move(0, 0);
        input->setMousePosition({320.0f, 240.0f, 0.0f});  // warp target (320, 240)
        ASSERT_EQ(input->awaitingWarp, 1);
        if (warpMade) input->warpRequested = 0;  // what the engine tick does
        // This is 60 pixels from the target, yet an uncaptured mouse takes it as real and drops
        // both the wait and a pending warp. A captured mouse ignores the same move while it waits
        // for the centring.
        input->onMouseMove(380, 240);
        EXPECT_EQ(input->warpRequested, 0) << "no pull back onto the target";
        EXPECT_EQ(input->awaitingWarp, 0);
        EXPECT_EQ(input->windowMousePosition[0], 380);
        tick();
        EXPECT_FLOAT_EQ(input->mousePosition.x, 380.0f);
        input->onMouseMove(390, 240);
        EXPECT_EQ(input->windowMousePosition[0], 390) << "the moves after it as well";
    }
}

TEST_F(InputPointerTest, CapturedMovesFromBeforeTheCentringAreDropped) {
    input->windowActive = 1;
    move(0, 0);
    input->setMouseCapture(true);  // warp target (320, 240); d = 640 / 20
    input->onMouseMove(380, 240);
    EXPECT_EQ(input->awaitingWarp, 1);
    EXPECT_EQ(input->windowMousePosition[0], 320);
    input->warpRequested = 0;
    // The distance must be below 32, so exactly 32 is dropped too, and the warp is asked for
    // again. The move to 330 is 10 away and ends the wait.
    input->onMouseMove(320, 272);  // 32 away: still stale
    EXPECT_EQ(input->warpRequested, 1);
    input->onMouseMove(330, 240);
    EXPECT_EQ(input->awaitingWarp, 0);
    EXPECT_EQ(input->windowMousePosition[0], 330);
}

TEST_F(InputPointerTest, LetterboxBarsMapOutsideForTrackersButNotForTheMouse) {
    // A 640 x 600 window showing the game in 640 x 480 with 60-pixel bars.
    scriptedViewport() = PointerViewport{640, 600, 0, 60, 640, 540, 640, 480};
    // Window y 20 lies in the top bar and maps to 540 - 20 = 520, above the game's 480. The
    // tracker keeps 520, while the mouse position is held to 480.
    input->onTouchDown(1, 320, 20);
    tick();
    ASSERT_NE(first(), nullptr);
    EXPECT_FLOAT_EQ(first()->gamePosition.y, 520.0f);
    input->onTouchUp(1, 320, 20);
    ticks(2);

    move(320, 20);
    tick();
    EXPECT_FLOAT_EQ(input->mousePosition.y, 480.0f);
    move(-50, 700);
    tick();
    EXPECT_EQ(input->mousePosition, (Vec3f{0.0f, 0.0f, 0.0f}));
}

TEST_F(InputPointerTest, VelocityFollowsMovesAndFadesAfterTenStillFrames) {
    move(100, 100);
    press(0);
    tick();
    tick();
    time = 1.0;
    input->onMouseMove(110, 100);
    time = 1.5;  // the tracker keeps its earliest previous sample of the frame
    input->onMouseMove(130, 100);
    PointerTracker* tracker = first();
    EXPECT_EQ(tracker->previousWindowPosition.x, 100.0f);
    // Fixes the start of the interval at 1.0, so that with the last sample at 1.5 it lasts 0.5 s.
    tracker->previousSampleTime = 1.0;
    tick();
    EXPECT_FLOAT_EQ(tracker->velocity.x, 60.0f);  // 30 units in 0.5 s
    // Ten ticks without a move keep the last velocity, and the eleventh clears it.
    ticks(10);
    EXPECT_FLOAT_EQ(tracker->velocity.x, 60.0f);
    tick();
    EXPECT_EQ(tracker->velocity, Vec3f());

    // Slower than 10 units a second reads as still.
    input->onMouseMove(134, 100);
    // Makes the interval one second, so the step from 130 to 134 is 4 units a second.
    tracker->previousSampleTime = tracker->sampleTime - 1.0;
    tick();
    EXPECT_EQ(tracker->velocity, Vec3f());
}

TEST_F(InputPointerTest, ResumingWithACapturedMouseRecentresIt) {
    move(5, 5);
    input->setMouseCapture(true);
    input->releaseInput();
    // Both flags are cleared so that finding them set later shows resumeInput raised them. The
    // capture itself outlasts releaseInput, which is why there is a mouse to recentre.
    input->warpRequested = 0;
    input->awaitingWarp = 0;
    input->resumeInput();
    EXPECT_EQ(input->windowActive, 1);
    EXPECT_EQ(input->warpRequested, 1);
    EXPECT_EQ(input->awaitingWarp, 1);
    EXPECT_EQ(input->windowMousePosition[0], 320);
    EXPECT_EQ(input->windowMousePosition[1], 240);
}

} // namespace
