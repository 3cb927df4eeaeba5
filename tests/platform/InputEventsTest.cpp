/*
 * Scripts key states, mouse-button calls and wheel turns, runs one tick per poll, and checks the
 * event records each poll leaves behind. Keys are sampled at the tick, while mouse calls go
 * straight to handlers that keep them for the next tick. The tests then read the records back
 * through the lists and the find and claim calls, so the order of change, tick and check matters.
 */
#include <gtest/gtest.h>

#include <vector>

#include "host/input/DikCodes.h"
#include "host/win32/VirtualKeys.h"
#include "tests/platform/InputTestFixture.h"

using namespace inputtest;

namespace {

class InputEventsTest : public InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        start();
    }

    // Null means either no record or more than one, so a non-null result also shows that no second
    // key made a record.
    CodeEvent* only() {
        const std::vector<CodeEvent*> events = codeEvents();
        return events.size() == 1 ? events[0] : nullptr;
    }
};

TEST_F(InputEventsTest, AutoRepeatFollowsDelayAndRateAtSixtyPolls) {
    devices.setVirtualKey('K', true);
    std::vector<int> fired;
    // A poll is a sixtieth of a second, so 0.25 s is 15 polls and 0.1 s is 6. After 39 the next
    // repeat would come at 45, outside the loop.
    for (int poll = 0; poll <= 40; ++poll) {
        tick();
        CodeEvent* event = only();
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(event->pressed, poll == 0 ? 1 : 0);
        EXPECT_EQ(event->held, 1);
        if (event->fired != 0) fired.push_back(poll);
    }
    // Fires on the press, on the first poll once 0.25 s have passed, then on
    // each poll at least 0.1 s past the last repeat.
    EXPECT_EQ(fired, (std::vector<int>{0, 15, 21, 27, 33, 39}));
}

TEST_F(InputEventsTest, AReleasedRecordShowsForOnePollThenGoes) {
    devices.setVirtualKey('K', true);
    ticks(3);
    devices.setVirtualKey('K', false);
    tick();
    CodeEvent* event = only();
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->released, 1);
    EXPECT_EQ(event->held, 0);
    EXPECT_EQ(event->fired, 0);
    EXPECT_NE(input->findCodeEvent(nullptr, host::DIK_K, 0), nullptr);
    tick();
    EXPECT_TRUE(codeEvents().empty());
}

TEST_F(InputEventsTest, APressBetweenTwoPollsIsNeverSeen) {
    tick();
    devices.setVirtualKey('K', true);
    // K is up at both samples, so the ticks see no change between them. A mouse click this short
    // is kept instead.
    devices.setVirtualKey('K', false);
    tick();
    EXPECT_TRUE(codeEvents().empty());
}

TEST_F(InputEventsTest, ClaimsSucceedOnlyInThePressFrameAndOnlyOnce) {
    int a = 0;
    int b = 0;
    devices.setVirtualKey(host::VK_SPACE, true);
    tick();
    // A claim makes the claimant the record's owner. Others are refused and find nothing, but a
    // lookup with a null claimant finds the record whoever owns it.
    EXPECT_TRUE(input->claimCodeEvent(&a, host::DIK_SPACE, 0));
    EXPECT_FALSE(input->claimCodeEvent(&b, host::DIK_SPACE, 0));
    EXPECT_TRUE(input->claimCodeEvent(&a, host::DIK_SPACE, 0));  // its own record still answers
    EXPECT_EQ(input->findCodeEvent(nullptr, host::DIK_SPACE, 0), only());
    EXPECT_EQ(input->findCodeEvent(&b, host::DIK_SPACE, 0), nullptr);
    // Given back, another claimant finds it, but the press frame is over.
    only()->owner = nullptr;
    tick();
    EXPECT_FALSE(input->claimCodeEvent(&b, host::DIK_SPACE, 0));
    EXPECT_EQ(input->findCodeEvent(&b, host::DIK_SPACE, 0), only());
    // Nor does an auto-repeat make the record claimable again.
    ticks(20);
    // With the press as poll 0 this is poll 21, so the loop covers polls 22 to 31 and meets the
    // repeat at 27.
    ASSERT_NE(only(), nullptr);
    bool sawRepeat = false;
    for (int i = 0; i < 10; ++i) {
        tick();
        if (only()->fired != 0) {
            sawRepeat = true;
            EXPECT_FALSE(input->claimCodeEvent(&b, host::DIK_SPACE, 8));
        }
    }
    EXPECT_TRUE(sawRepeat);
}

TEST_F(InputEventsTest, ModifiersAreThoseAtThePress) {
    devices.setVirtualKey(host::VK_LCONTROL, true);
    tick();
    devices.setVirtualKey('S', true);
    tick();
    devices.setVirtualKey(host::VK_LCONTROL, false);
    tick();
    EXPECT_EQ(input->modifiers, 0);
    // The last argument filters on the modifiers stored at the press: 2 matches the stored 2, 0
    // does not, and 8 finds the record as well.
    CodeEvent* save = input->findCodeEvent(nullptr, host::DIK_S, 8);
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->modifiers, 2);
    EXPECT_EQ(input->findCodeEvent(nullptr, host::DIK_S, 2), save);
    EXPECT_EQ(input->findCodeEvent(nullptr, host::DIK_S, 0), nullptr);
}

TEST_F(InputEventsTest, RecordsAppearInCodeOrderWithGrowingSerials) {
    // Z is set first, but both presses fall in one poll, so Escape still gets the first record and
    // the lower serial.
    devices.setVirtualKey('Z', true);
    devices.setVirtualKey(host::VK_ESCAPE, true);
    tick();
    const std::vector<CodeEvent*> events = codeEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]->code, host::DIK_ESCAPE);
    EXPECT_EQ(events[1]->code, host::DIK_Z);
    EXPECT_EQ(events[1]->serial, events[0]->serial + 1);
}

// The flags of button b's record over the polls, as "P" pressed, "D" held
// down, "R" released and "-" no record.
std::string buttonTrace(const std::vector<ButtonEvent*>& events, int button) {
    for (ButtonEvent* event : events) {
        if (event->button != button) continue;
        // Tested before the held case because a fresh press has down set too. A combination that
        // fits no case gives "?", which fails the trace comparison.
        if (event->justPressed != 0 && event->down != 0) return "P";
        if (event->down != 0) return "D";
        if (event->justReleased != 0) return "R";
        return "?";
    }
    return "-";
}

TEST_F(InputEventsTest, MouseButtonRecordsPassThroughPressedHeldReleased) {
    std::string trace;
    input->setInputMode(1);
    input->onMouseButtonDown(1);
    for (int poll = 0; poll < 5; ++poll) {
        if (poll == 3) input->onMouseButtonUp(1);
        tick();
        trace += buttonTrace(buttonEvents(), 1);
    }
    EXPECT_EQ(trace, "PDDR-");
}

TEST_F(InputEventsTest, AClickInsideOneFrameIsStillAPressAndARelease) {
    std::string trace;
    input->setInputMode(1);
    input->onMouseButtonDown(2);
    input->onMouseButtonUp(2);
    // State 2 keeps a press and a release that came before the same tick. The first poll reports
    // the press, the second the release.
    EXPECT_EQ(input->mouseButtonState[2], 2);
    for (int poll = 0; poll < 3; ++poll) {
        tick();
        trace += buttonTrace(buttonEvents(), 2);
    }
    EXPECT_EQ(trace, "PR-");
    EXPECT_EQ(input->mouseButtonState[2], 0);
}

TEST_F(InputEventsTest, ASecondQuickClickWhileTheFirstIsStillReportedIsLost) {
    std::string trace;
    input->setInputMode(1);
    input->onMouseButtonDown(0);
    input->onMouseButtonUp(0);
    tick();
    trace += buttonTrace(buttonEvents(), 0);
    // The second click comes before the first one's release is reported. It adds one held poll,
    // PDR- instead of PR-, and no second P.
    input->onMouseButtonDown(0);
    input->onMouseButtonUp(0);
    for (int poll = 0; poll < 3; ++poll) {
        tick();
        trace += buttonTrace(buttonEvents(), 0);
    }
    EXPECT_EQ(trace, "PDR-");
    EXPECT_EQ(input->mouseButtonState[0], 0);
}

TEST_F(InputEventsTest, ButtonClaimsTakeThePressFrameOnly) {
    int a = 0;
    int b = 0;
    input->setInputMode(1);
    input->onMouseButtonDown(0);
    tick();
    EXPECT_TRUE(input->claimButtonEvent(&a, 0));
    EXPECT_FALSE(input->claimButtonEvent(&b, 0));
    EXPECT_NE(input->findButtonEvent(nullptr, 0), nullptr);
    EXPECT_EQ(input->findButtonEvent(&b, 0), nullptr);
    tick();
    // Even the owner is refused once the press frame has passed.
    EXPECT_FALSE(input->claimButtonEvent(&a, 0));
}

TEST_F(InputEventsTest, WheelNotchesArriveOneEverySecondPoll) {
    input->setInputMode(1);
    input->onMouseWheel(3);
    EXPECT_EQ(input->lastDevice, 1);
    std::vector<int> presses;
    for (int poll = 0; poll < 8; ++poll) {
        tick();
        for (ButtonEvent* event : buttonEvents()) {
            EXPECT_EQ(event->button, 5);
            if (event->justPressed != 0) presses.push_back(poll);
        }
    }
    EXPECT_EQ(presses, (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(input->wheelNotchesDelivered, 3);

    input->onMouseWheel(-1);
    tick();
    ASSERT_EQ(buttonEvents().size(), 1u);
    EXPECT_EQ(buttonEvents()[0]->button, 6);
    EXPECT_EQ(buttonEvents()[0]->justPressed, 1);
    // The count is signed: three notches one way and one back leave 2.
    EXPECT_EQ(input->wheelNotchesDelivered, 2);
}

} // namespace
