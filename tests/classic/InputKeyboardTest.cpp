/*
 * Drives VekInput with a scripted keyboard and mouse in place of real devices. A test queues sets
 * of held keys with then(), and each successful read inside poll() or one of the waits plays the
 * next set. VekInput keeps the current and the previous key table, and most checks turn on the
 * difference between the two. The fixture must set the scripted devices before it builds a
 * VekInput, because the constructor already reads the keys.
 */
#include "classic/engine/VekInput.h"

#include "host/input/DikCodes.h"
#include "host/input/InputDevices.h"
#include "host/input/ScancodeTables.h"
#include "tests/classic/SurfaceTestDisplay.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Searches the table backwards, as scripts name DIK codes while readKeys reports scancodes. A code
// without a scancode throws, so a mistaken script fails loudly instead of pressing nothing.
int scancodeOf(int dik) {
    for (int sc = 0; sc < host::kScancodeCount; ++sc) {
        if (host::dikOfScancode(sc) == dik) return sc;
    }
    throw std::logic_error("no scancode for DIK " + std::to_string(dik));
}

// A keyboard and mouse that play a script: each read takes the next entry (the last one stays), and
// a read can be made to fail as when the program loses the foreground.
class ScriptedDevices : public host::InputDevices {
public:
    bool readKeys(std::uint8_t* down) override {
        reads += 1;
        // A failed read is counted but leaves both the script and the caller's bytes alone, so the
        // queued keys wait for the next good read.
        if (failReads > 0) {
            failReads -= 1;
            return false;
        }
        // The entry in front was played by the read before, so it goes first. The last one is kept
        // and repeats for as long as the test reads.
        if (script.size() > 1) script.pop_front();
        std::fill(down, down + host::kScancodeCount, 0);
        for (int dik : script.front()) down[scancodeOf(dik)] = 1;
        return true;
    }
    int joystickCount() override { return 0; }
    host::JoystickDescription describeJoystick(int) override { return {}; }
    bool openJoystick(int) override { return false; }
    void closeJoystick(int) override {}
    host::HRESULT acquireJoystick(int) override { return host::DIERR_GENERIC; }
    host::HRESULT pollJoystick(int) override { return host::DIERR_GENERIC; }
    host::HRESULT readJoystick(int, host::DIJOYSTATE&) override { return host::DIERR_GENERIC; }
    void setCursorGrab(bool) override {}
    bool readMouse(host::MouseTotals& totals) override {
        totals = mouse;
        return true;
    }
    void setMouseRelative(bool) override {}

    // Queues the keys held at the following reads, one set per read.
    void then(std::set<int> keys) { script.push_back(std::move(keys)); }

    // Begins with one empty set, no key held, so that front() is valid even if a test queues
    // nothing.
    std::deque<std::set<int>> script{{}};
    host::MouseTotals mouse;
    int failReads = 0;
    int reads = 0;
};

// Just a value that is not null; there is no window behind it.
host::HWND window() { return reinterpret_cast<host::HWND>(std::uintptr_t(0x1000)); }

class ClassicInput : public ::testing::Test {
protected:
    void SetUp() override { host::setInputDevices(&devices); }
    void TearDown() override {
        // The input object goes while the devices are still set. The pointer is then cleared
        // before devices dies with the fixture.
        input.reset();
        host::setInputDevices(nullptr);
    }
    classic::VekInput& make(int flags = classic::VekInput::keyboardFlag) {
        input = std::make_unique<classic::VekInput>(window(), 640, 480, flags);
        return *input;
    }
    ScriptedDevices devices;
    std::unique_ptr<classic::VekInput> input;
};

}  // namespace

TEST_F(ClassicInput, HeldKeyIsNewOnlyInTheFirstPoll) {
    classic::VekInput& in = make();
    devices.then({host::DIK_A});
    devices.then({host::DIK_A});
    in.poll();
    EXPECT_TRUE(in.isNewlyPressed(host::DIK_A));
    int code = -1;
    EXPECT_TRUE(in.newKeyPressed(&code));
    EXPECT_EQ(code, host::DIK_A);
    in.poll();
    EXPECT_EQ(in.keys[host::DIK_A], 0x80);
    EXPECT_EQ(in.prevKeys[host::DIK_A], 0x80);
    EXPECT_FALSE(in.newKeyPressed(&code));
    // With no new key the code is set to 256, one past the last valid code, and does not keep its
    // old value.
    EXPECT_EQ(code, 256);
    EXPECT_FALSE(in.isDown(256 + host::DIK_A)) << "codes outside the table are never down";
    EXPECT_FALSE(in.isDown(-1));
}

// The key table is searched upwards: Escape is 0x01, B 0x30 and Space 0x39, so Escape wins
// whatever the order of pressing.
TEST_F(ClassicInput, TwoKeysInOneFrameGiveTheLowerCode) {
    classic::VekInput& in = make();
    devices.then({host::DIK_SPACE, host::DIK_B, host::DIK_ESCAPE});
    in.poll();
    int code = 0;
    ASSERT_TRUE(in.newKeyPressed(&code));
    EXPECT_EQ(code, host::DIK_ESCAPE);
}

TEST_F(ClassicInput, KeyHeldAtConstructionCountsAsNewUntilTheNextPoll) {
    // Replaces the script instead of adding to it, so the read in the constructor already finds B
    // held. The previous table is still all zero then, which makes B new.
    devices.script = {{host::DIK_B}};
    classic::VekInput& in = make();
    for (int b : in.prevKeys) ASSERT_EQ(b, 0);
    EXPECT_TRUE(in.isNewlyPressed(host::DIK_B));
    in.poll();
    EXPECT_FALSE(in.newKeyPressed());
}

TEST_F(ClassicInput, FailedReadKeepsTheKeysAndReacquires) {
    classic::VekInput& in = make();
    devices.then({host::DIK_A});
    in.poll();
    devices.failReads = 1;
    in.poll();
    EXPECT_EQ(in.keys[host::DIK_A], 0x80) << "key bytes are not cleared by a failed read";
    EXPECT_TRUE(input->keyboard->isAcquired()) << "the next poll can read again";
    // Without a new entry the script would repeat A; the empty set shows that reading really works
    // again.
    devices.then({});
    in.poll();
    EXPECT_EQ(in.keys[host::DIK_A], 0);
}

TEST_F(ClassicInput, WaitAllReleasedThenWaitKeyNeedsAFreshPress) {
    classic::VekInput& in = make();
    // Escape is held when the wait starts, released, and then B is pressed.
    devices.then({host::DIK_ESCAPE});
    in.poll();
    devices.then({host::DIK_ESCAPE});
    devices.then({host::DIK_ESCAPE});
    // The empty sets between Escape and B let the first wait end and make B a fresh press for the
    // second.
    devices.then({});
    devices.then({});
    devices.then({host::DIK_B});
    in.waitAllReleased();
    EXPECT_FALSE(in.isDown(host::DIK_ESCAPE));
    int code = 0;
    EXPECT_TRUE(in.waitKey(&code));
    EXPECT_EQ(code, host::DIK_B);
}

TEST_F(ClassicInput, WaitKeyIgnoresAKeyHeldWhenItStarts) {
    classic::VekInput& in = make();
    devices.then({host::DIK_A});
    devices.then({host::DIK_A});
    in.poll();
    in.poll();
    // The wait reads A still held, then nothing, then A again: three reads. Returning on the held
    // key would take one.
    devices.then({host::DIK_A});
    devices.then({});
    devices.then({host::DIK_A});
    int code = 0;
    const int before = devices.reads;
    in.waitKey(&code);
    EXPECT_EQ(code, host::DIK_A);
    EXPECT_EQ(devices.reads - before, 3) << "only the press after the release counts";
}

TEST_F(ClassicInput, MouseMovesByScaledDeltasAndStaysInsideTheDisplay) {
    classic::VekInput& in = make(classic::VekInput::keyboardFlag | classic::VekInput::mouseFlag);
    EXPECT_EQ(in.mouseX, 320);
    EXPECT_EQ(in.mouseY, 240);
    EXPECT_EQ(in.mouseMaxX, 640);
    devices.mouse.x = 10;
    devices.mouse.y = -5;
    devices.mouse.wheel = 120;
    in.poll();
    EXPECT_EQ(in.mouseX, 330);
    EXPECT_EQ(in.mouseY, 235);
    EXPECT_EQ(in.mouseZ, 120);
    in.mouseScale = 2.0;
    // From 330, the doubled move goes far beyond 640, and the upward one far below 0, so both are
    // held at the edges.
    devices.mouse.x = 1000;
    devices.mouse.y = -1000;
    in.poll();
    EXPECT_EQ(in.mouseX, 640) << "the maximum is inclusive";
    EXPECT_EQ(in.mouseY, 0);
    in.setMouse(1, 2, 3);
    EXPECT_EQ(in.mouseX, 1);
    EXPECT_EQ(in.mouseZ, 3);
}

TEST_F(ClassicInput, KeyboardOnlyLeavesTheMouseAlone) {
    classic::VekInput& in = make();
    EXPECT_NE(in.keyboard, nullptr);
    EXPECT_EQ(in.mouse, nullptr);
    EXPECT_EQ(in.useMouse, 0);
    // The device does move, but without mouseFlag the position stays at the middle of the 640 wide
    // area.
    devices.mouse.x = 50;
    in.poll();
    EXPECT_EQ(in.mouseX, 320);
}

TEST_F(ClassicInput, OnTheDisplayTheMouseRangeIsTheDisplayMode) {
    // An unusual size, so the middle 32, 24 and the limits 64, 48 can come only from the display
    // and not from a fixed 640 by 480.
    classic::testing::TestDisplay display(64, 48);
    classic::VekInput in(&display, classic::VekInput::keyboardFlag | classic::VekInput::mouseFlag);
    EXPECT_EQ(in.display, &display);
    EXPECT_EQ(in.mouseX, 32);
    EXPECT_EQ(in.mouseY, 24);
    EXPECT_EQ(in.mouseMaxX, 64);
    EXPECT_EQ(in.mouseMaxY, 48);
    devices.then({host::DIK_ESCAPE});
    in.poll();
    EXPECT_TRUE(in.isNewlyPressed(classic::VekInput::escapeKey));
}
