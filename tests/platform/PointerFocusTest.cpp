/*
 * Drives the pointer focus through simulated mouse and key input and checks which objects of a
 * small tree hear about it, in which phase and in what order. The objects append what they receive
 * to one log owned by the fixture. A test queues input, runs a frame, which empties the log, polls
 * the input and updates the focus, and then filters the log by event kind. An expectation about
 * deliveries therefore speaks of the latest frame, while the hovered and focused references carry
 * over from frame to frame.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/NetRole.h"
#include "engine/core/VekNetwork.h"
#include "engine/platform/PointerFocus.h"
#include "host/input/DikCodes.h"
#include "host/win32/VirtualKeys.h"
#include "tests/platform/InputTestFixture.h"

using namespace inputtest;

namespace {

// One event as an object received it. Equality takes in all five fields, so comparing vectors
// checks receiver, phase, kind, both pointers and the order of delivery at once. The pointers are
// compared but not followed, so an entry may outlive the objects it names.
struct Delivery {
    std::string who;
    std::string phase;  // "preview", "event", "bubble"
    std::uint32_t kind;
    VekBase* related;
    VekBase* target;

    bool operator==(const Delivery& o) const {
        return who == o.who && phase == o.phase && kind == o.kind && related == o.related && target == o.target;
    }
};

// Lets a failed comparison print readable entries. The two pointers are left out, so entries that
// print alike can still be unequal.
std::ostream& operator<<(std::ostream& out, const Delivery& d) {
    return out << d.who << "/" << d.phase << "/" << d.kind;
}

// An object of the tree that records what reaches it. As a hit target it
// covers a rectangle of game units and is under the pointer inside it.
class Recorder : public VekBase {
public:
    Recorder(std::string name, std::vector<Delivery>& log) : name(std::move(name)), log(log) {}

    // The rectangle is half open: x = 200 is already outside an area of 0..200. The default area
    // has zero size and contains no point, which keeps root and panel from being hit themselves.
    bool hitTest() override {
        const Vec3f& p = vek->input->mousePosition;
        return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1;
    }
    float score() override { return scoreValue; }
    // The returned flag tells the dispatcher whether the event was handled; a true from the
    // preview ends the delivery before it reaches the target.
    bool onPreviewEvent(EngineEvent* event) override { return record("preview", event, handlesPreview); }
    bool onEvent(EngineEvent* event) override { return record("event", event, handlesEvent); }
    bool onBubbleEvent(EngineEvent* event) override { return record("bubble", event, handlesBubble); }

    void area(float left, float bottom, float right, float top) {
        x0 = left;
        y0 = bottom;
        x1 = right;
        y1 = top;
    }

    std::string name;
    // A reference to the fixture's log, which must outlive the object.
    std::vector<Delivery>& log;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float scoreValue = 0.0f;
    bool handlesPreview = false;
    // True by default, so a test that wants to see the bubble phase has to switch it off on the
    // target first.
    bool handlesEvent = true;
    bool handlesBubble = false;

private:
    bool record(const char* phase, EngineEvent* event, bool result) {
        // These notices are neither logged nor put through the sender checks below, so the log
        // holds pointer focus events and a destroyed object adds no stray entries.
        if (event->kind == EngineEvent::kReferenceCleared) return false;
        EXPECT_NE(event->pointerFocus, nullptr);
        EXPECT_EQ(static_cast<VekBase*>(event->pointerFocus), event->sender);
        log.push_back({name, phase, event->kind, event->related, event->target});
        return result;
    }
};

// The tree: root > panel > {back (0..200 x 0..200), front (100..300 x
// 100..300)}; front is the later child, so it lies on top.
class PointerFocusTest : public InputFixture {
protected:
    // The children are created with new and then hang in the tree; nothing here deletes them
    // directly, so root is the one handle through which the tree is released.
    void SetUp() override {
        InputFixture::SetUp();
        start();
        focus = std::make_unique<PointerFocus>();
        root = std::make_unique<Recorder>("root", log);
        panel = new Recorder("panel", log);
        back = new Recorder("back", log);
        front = new Recorder("front", log);
        back->area(0, 0, 200, 200);
        front->area(100, 100, 300, 300);
        root->appendChild(panel);
        panel->appendChild(back);
        panel->appendChild(front);
    }

    // Without these resets the tree and the focus would live until the fixture's destructor, after
    // the base class has already torn down what they were built on.
    void TearDown() override {
        root.reset();
        focus.reset();
        InputFixture::TearDown();
    }

    // The mouse over a game point (the standard viewport: y flips).
    void pointAt(float x, float y) {
        input->setInputMode(1);
        // Game point (150, 150) becomes window point (150, 330), because 480 - 150 = 330.
        // Fractions are cut off by the conversion to int.
        input->onMouseMove(int(x), int(480 - y));
    }

    // One engine frame: the poll, then the pointer focus.
    void frame() {
        // Clearing first limits the log to this frame. A test that needs the events of two frames
        // has to read the log between them.
        log.clear();
        tick();
        focus->update(root.get());
    }

    // The deliveries of one kind.
    std::vector<Delivery> ofKind(std::uint32_t kind) const {
        std::vector<Delivery> found;
        for (const Delivery& d : log) {
            if (d.kind == kind) found.push_back(d);
        }
        return found;
    }

    // The deliveries of one kind to their target itself (no preview or bubble).
    std::vector<Delivery> targeted(std::uint32_t kind) const {
        std::vector<Delivery> found;
        for (const Delivery& d : ofKind(kind)) {
            if (d.phase == "event") found.push_back(d);
        }
        return found;
    }

    // Declared before root, so that it is destroyed after the objects that hold a reference to it.
    std::vector<Delivery> log;
    std::unique_ptr<PointerFocus> focus;
    std::unique_ptr<Recorder> root;
    Recorder* panel = nullptr;
    Recorder* back = nullptr;
    Recorder* front = nullptr;
};

TEST_F(PointerFocusTest, APressFocusesTheTopmostObjectUnderThePointer) {
    // The point lies in the overlap of both rectangles (100..200 on each axis), so the child order
    // has to decide.
    pointAt(150, 150);
    input->onMouseButtonDown(0);
    frame();
    EXPECT_EQ(focus->hovered.get(), front);
    EXPECT_EQ(focus->focused.get(), front);
    // The 4 is the value of kFocusGained: the filter on the left lets through just that kind, and
    // the comparison then demands a 4. The literals 3, 5 and 6 in later tests pin kFocusLost,
    // kClick and kDrag in the same way.
    EXPECT_EQ(targeted(PointerFocus::kFocusGained), (std::vector<Delivery>{{"front", "event", 4, nullptr, front}}));
    EXPECT_EQ(targeted(PointerFocus::kPointerMoved).size(), 1u);
}

TEST_F(PointerFocusTest, APressOnEmptySpaceTakesTheFocusAway) {
    pointAt(150, 150);
    input->onMouseButtonDown(0);
    frame();
    input->onMouseButtonUp(0);
    frame();
    // Outside both rectangles, so this press hits nothing; the loss is still reported to front,
    // the former holder.
    pointAt(500, 400);
    input->onMouseButtonDown(0);
    frame();
    EXPECT_EQ(targeted(PointerFocus::kFocusLost), (std::vector<Delivery>{{"front", "event", 3, nullptr, front}}));
    EXPECT_EQ(focus->focused.get(), nullptr);
    EXPECT_EQ(focus->hovered.get(), nullptr);
}

TEST_F(PointerFocusTest, PressingTheFocusedObjectAgainSendsNoFocusEventsAndItsReleaseClicks) {
    // Here back lies alone, since front starts at 100.
    pointAt(50, 50);
    input->onMouseButtonDown(0);
    frame();
    input->onMouseButtonUp(0);
    frame();
    ASSERT_EQ(targeted(PointerFocus::kClick), (std::vector<Delivery>{{"back", "event", 5, nullptr, back}}));
    input->onMouseButtonDown(0);
    frame();
    EXPECT_TRUE(targeted(PointerFocus::kFocusLost).empty());
    EXPECT_TRUE(targeted(PointerFocus::kFocusGained).empty());
    input->onMouseButtonUp(0);
    // The move to (51, 51) is about 1.41 units from the press, and it arrives in the same frame as
    // the release.
    pointAt(51, 51);  // within 2 units of the press
    frame();
    EXPECT_EQ(targeted(PointerFocus::kClick).size(), 1u);
}

TEST_F(PointerFocusTest, DraggingAwaySendsMovesAndDragsButNoClickUnlessItComesBack) {
    // The second pass starts with front still focused from the first, so it also covers a drag on
    // an object that needs no new focus.
    for (const bool comesBack : {false, true}) {
        pointAt(150, 150);
        input->onMouseButtonDown(0);
        frame();
        // Ten units is far beyond the click tolerance, yet still inside front.
        pointAt(160, 150);
        frame();
        EXPECT_EQ(targeted(PointerFocus::kPointerMoved).size(), 1u);
        EXPECT_EQ(targeted(PointerFocus::kDrag), (std::vector<Delivery>{{"front", "event", 6, nullptr, front}}));
        if (comesBack) {
            // One unit from the press. The click depends on where the pointer is at the release,
            // not on how far it strayed in between.
            pointAt(151, 150);
            frame();
        }
        input->onMouseButtonUp(0);
        frame();
        EXPECT_EQ(targeted(PointerFocus::kClick).size(), comesBack ? 1u : 0u) << comesBack;
        frame();
        EXPECT_TRUE(targeted(PointerFocus::kDrag).empty());  // no moves, no drag
    }
}

TEST_F(PointerFocusTest, WithNothingFocusedEventsGoToThePointerFocusAndNoOneElse) {
    pointAt(500, 400);
    input->onMouseButtonDown(0);
    frame();
    input->onMouseButtonUp(0);
    frame();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(focus->focused.get(), nullptr);
}

TEST_F(PointerFocusTest, HoldingTabPassesOverTheTopmostObject) {
    pointAt(150, 150);
    devices.setVirtualKey(host::VK_TAB, true);
    frame();
    EXPECT_EQ(focus->hovered.get(), back);
    // Serves purely as the address of a foreign claimant. While the pointer focus uses Tab,
    // another claimant can neither find nor claim its event.
    int other = 0;
    EXPECT_EQ(input->findCodeEvent(&other, host::DIK_TAB, VekInput::kAnyModifiers), nullptr);
    EXPECT_FALSE(input->claimCodeEvent(&other, host::DIK_TAB, 0));
    input->onMouseButtonDown(0);
    frame();
    EXPECT_EQ(focus->focused.get(), back);
    devices.setVirtualKey(host::VK_TAB, false);
    ticks(2);
    frame();
    EXPECT_EQ(focus->hovered.get(), front);
}

TEST_F(PointerFocusTest, BlockingInputAboveTheFocusedObjectClearsTheFocus) {
    pointAt(150, 150);
    input->onMouseButtonDown(0);
    frame();
    panel->inputBlocked = 1;
    frame();
    // The blocked panel ends the delivery in its preview phase.
    EXPECT_EQ(focus->focused.get(), nullptr);
    // Panel swallows the event before front sees it, so the focus is gone although front was not
    // told.
    EXPECT_TRUE(targeted(PointerFocus::kFocusLost).empty());
    panel->inputBlocked = 0;
    // Press and release both arrive before one poll, and the press still moves the focus.
    input->onMouseButtonDown(0);
    input->onMouseButtonUp(0);
    frame();
    ASSERT_EQ(focus->focused.get(), front);
    // Disabling the focused object itself differs from blocking its parent: front still receives
    // the loss before the focus is cleared.
    front->disabled = 1;
    frame();
    EXPECT_EQ(targeted(PointerFocus::kFocusLost), (std::vector<Delivery>{{"front", "event", 3, nullptr, front}}));
    EXPECT_EQ(focus->focused.get(), nullptr);
}

TEST_F(PointerFocusTest, AFocusedObjectThatDiesLeavesNothingFocused) {
    pointAt(150, 150);
    input->onMouseButtonDown(0);
    frame();
    front->destroy();
    // The object is gone, so the raw pointer must not be used again. The point is also inside
    // back, which becomes hovered but not focused, because there was no new press.
    front = nullptr;
    frame();
    EXPECT_EQ(focus->focused.get(), nullptr);
    EXPECT_EQ(focus->hovered.get(), back);
}

TEST_F(PointerFocusTest, EventsRunThroughPreviewTargetAndBubble) {
    pointAt(150, 150);
    input->onMouseButtonDown(0);
    frame();
    input->onMouseButtonUp(0);
    // Set before the frame that delivers the click; a target that handles the event would keep it
    // from bubbling.
    front->handlesEvent = false;
    frame();
    // Preview from the root down to the parent, the target, then bubble up.
    const std::vector<Delivery> click = ofKind(PointerFocus::kClick);
    ASSERT_EQ(click.size(), 5u);
    EXPECT_EQ(click[0].who + click[0].phase, "rootpreview");
    EXPECT_EQ(click[1].who + click[1].phase, "panelpreview");
    EXPECT_EQ(click[2].who + click[2].phase, "frontevent");
    EXPECT_EQ(click[3].who + click[3].phase, "panelbubble");
    EXPECT_EQ(click[4].who + click[4].phase, "rootbubble");

    // A parent that handles the preview ends the delivery there.
    panel->handlesPreview = true;
    input->onMouseButtonDown(0);
    input->onMouseButtonUp(0);
    frame();
    // The second frame is needed: with press and release queued together, the click comes one
    // frame after the press, and this frame's log is the one examined.
    frame();
    const std::vector<Delivery> stopped = ofKind(PointerFocus::kClick);
    ASSERT_EQ(stopped.size(), 2u);
    EXPECT_EQ(stopped[1].who + stopped[1].phase, "panelpreview");
}

TEST_F(PointerFocusTest, TypedTextSendsOneKeyEvent) {
    pointAt(150, 150);
    input->onMouseButtonDown(0);
    frame();
    // Two characters, one event: the text counts as a whole.
    input->pendingText = U"hi";
    frame();
    EXPECT_EQ(targeted(PointerFocus::kKeyInput).size(), 1u);
    input->pendingText = U"x";
    // Text and a key press in the same frame are merged into one event as well.
    devices.setVirtualKey('X', true);
    frame();
    EXPECT_EQ(targeted(PointerFocus::kKeyInput).size(), 1u);
    frame();
    EXPECT_TRUE(targeted(PointerFocus::kKeyInput).empty());
}

TEST_F(PointerFocusTest, OnlyTheOldestKeyDecidesKeyEvents) {
    pointAt(150, 150);
    input->onMouseButtonDown(0);
    input->onMouseButtonUp(0);
    frame();
    frame();
    devices.setVirtualKey('A', true);
    std::vector<int> keyFrames;
    std::vector<int> aFired;
    for (int f = 0; f < 20; ++f) {
        if (f == 5) devices.setVirtualKey('B', true);  // its press fires, but A is older
        frame();
        if (!targeted(PointerFocus::kKeyInput).empty()) keyFrames.push_back(f);
        // The oldest held key stands at the front of the list, so this notes the frames in which A
        // fires.
        if (codeEvents().front()->fired != 0) aFired.push_back(f);
    }
    EXPECT_EQ(keyFrames, aFired);
    // Twenty frames see the press at 0 and one repeat at 14 or later. Frame 5, where B goes down,
    // must be absent.
    ASSERT_EQ(keyFrames.size(), 2u);
    EXPECT_EQ(keyFrames[0], 0);
    EXPECT_GE(keyFrames[1], 14);
    // A claimed key no longer sends them.
    devices.keys.fill(0);
    ticks(2);
    devices.setVirtualKey('C', true);
    // A bare tick in place of frame(), so that the claim falls between the poll and the focus
    // update.
    tick();
    ASSERT_TRUE(input->claimCodeEvent(this, host::DIK_C, 0));
    focus->update(root.get());
    log.clear();
    for (int f = 0; f < 20; ++f) frame();
    EXPECT_TRUE(targeted(PointerFocus::kKeyInput).empty());
}

TEST_F(PointerFocusTest, BestScoreChoosesTheHoveredObject) {
    // In this mode the score picks the object and no pointer position is set. Front wins with 0.7
    // over 0.4, a blocked object drops out, and a score of 0 is no candidate, which leaves nothing
    // hovered at the end.
    focus->useBestScore = 1;
    back->scoreValue = 0.4f;
    front->scoreValue = 0.7f;
    frame();
    EXPECT_EQ(focus->hovered.get(), front);
    front->inputBlocked = 1;
    frame();
    EXPECT_EQ(focus->hovered.get(), back);
    back->scoreValue = 0.0f;
    frame();
    EXPECT_EQ(focus->hovered.get(), nullptr);
}

} // namespace

namespace {

TEST_F(PointerFocusTest, TheUpdateLeavesNoNetworkRoleCurrent) {
    VekNetwork network;
    NetRole role(true);
    network.role = &role;
    engine->network = &network;
    frame();
    EXPECT_EQ(network.role, nullptr);
    // The network lives on this test's stack, while the engine is torn down later, so the pointer
    // has to be taken back here.
    engine->network = nullptr;
}

} // namespace
