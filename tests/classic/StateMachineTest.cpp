/*
 * Drives the state machine frame by frame and checks when a requested state takes over. gotoState
 * stores a target in stateGoto and a countdown in stateLeft; update counts down, switches when the
 * countdown runs out and calls stateChanged, which the recording subclass turns into a list the
 * tests compare.
 */
#include "classic/game/StateBase.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records every transition the machine announces.
class RecordingState : public classic::StateBase {
public:
    explicit RecordingState(int initial) : StateBase(initial) {}
    // Reads state itself, so the machine must have stored the new state before it makes this call.
    void stateChanged() override { changes.push_back(state); }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) update();
    }
    std::vector<int> changes;
};

}  // namespace

TEST(ClassicStateBase, StartsInItsStateWithNothingPending) {
    RecordingState s(4);
    EXPECT_EQ(s.state, 4);
    EXPECT_EQ(s.stateGoto, 4);
    EXPECT_EQ(s.stateLeft, 0);
    s.run(7);
    EXPECT_EQ(s.state, 4);
    EXPECT_EQ(s.timeInState, 7);
    EXPECT_TRUE(s.changes.empty());
}

TEST(ClassicStateBase, SwitchesAfterTheDelayAndRestartsTheClock) {
    RecordingState s(0);
    s.run(3);
    s.gotoState(2, 1);
    s.update();
    EXPECT_EQ(s.state, 2) << "a delay of 1 switches at the next update";
    EXPECT_EQ(s.timeInState, 0);
    EXPECT_EQ(s.changes, std::vector<int>{2});
    s.gotoState(5, 3);
    s.run(2);
    EXPECT_EQ(s.state, 2);
    EXPECT_EQ(s.timeInState, 2);
    s.update();
    EXPECT_EQ(s.state, 5);
    EXPECT_EQ(s.stateLeft, 0);
}

TEST(ClassicStateBase, RepeatedRequestDoesNotRestartTheCountdown) {
    RecordingState s(0);
    s.gotoState(3, 50);
    s.run(10);
    // The target is already 3, so the shorter delay is dropped: 10 + 39 frames leave the old
    // state, and the 50th switches.
    s.gotoState(3, 1);
    s.run(39);
    EXPECT_EQ(s.state, 0);
    s.update();
    EXPECT_EQ(s.state, 3) << "switch 50 frames after the first request";
    EXPECT_EQ(s.changes, std::vector<int>{3});
}

TEST(ClassicStateBase, RequestForTheReachedStateIsIgnoredButReEntryWorks) {
    RecordingState s(0);
    s.gotoState(1, 1);
    s.update();
    s.gotoState(1, 10);
    s.run(20);
    EXPECT_EQ(s.changes, std::vector<int>{1}) << "state 1 already reached: nothing happens";

    s.gotoState(2, 10);
    // The pending target is 2, so asking for 1 counts as a new request even though 1 is the
    // current state; its 5 frames replace the 10.
    s.gotoState(1, 5);
    s.run(4);
    EXPECT_EQ(s.changes.size(), 1u);
    s.update();
    EXPECT_EQ(s.state, 1);
    EXPECT_EQ(s.timeInState, 0);
    EXPECT_EQ(s.changes, (std::vector<int>{1, 1})) << "re-entering the current state is announced again";
}

TEST(ClassicStateBase, ZeroDelayLeavesTheSwitchPending) {
    RecordingState s(0);
    // A countdown of 0 reads as nothing to count, so update does not act on the stored target.
    s.gotoState(6, 0);
    s.run(100);
    EXPECT_EQ(s.state, 0);
    EXPECT_EQ(s.stateGoto, 6);
    EXPECT_TRUE(s.changes.empty());
}
