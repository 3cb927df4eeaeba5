/*
 * Drives VekDX without real time, keyboard or dialogs. The fixture installs a fake keyboard, opens
 * a small form and builds a display whose clock is a member variable; each sleep is recorded and
 * moves that clock on, so pacing can be checked to the millisecond. Painter children stand in for
 * the game's objects and spend clock time while drawing. The tests follow a frame from clearing
 * through drawing and timing bars to the flip, and cover skippable waits, error reports,
 * animations and lost surfaces. At the end of a test the display has to go before the form.
 */
#include "classic/engine/VekDX.h"

#include <gtest/gtest.h>

#include "tests/classic/ProgramFolder.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "classic/engine/DirectXResultText.h"
#include "classic/engine/Surface.h"
#include "classic/engine/VekFileManager.h"
#include "classic/engine/VekInput.h"
#include "host/ddraw/DirectDraw.h"
#include "host/ddraw/DirectDrawSurface.h"
#include "host/input/DikCodes.h"
#include "host/input/InputDevices.h"
#include "tests/classic/KeyboardOnlyDevices.h"
#include "host/input/ScancodeTables.h"
#include "host/vcl/EndRequest.h"
#include "host/vcl/TForm.h"
#include "host/win32/MessageBox.h"

namespace {

using classic::VekDX;

// The keyboard as a set of held keys, read by every poll.
class HeldKeys : public KeyboardOnlyDevices {
public:
    bool readKeys(std::uint8_t* down) override {
        ++reads;
        std::fill(down, down + host::kScancodeCount, 0);
        // held contains DIK codes while the output is indexed by scancode, so each scancode is
        // translated and looked up. The array is rebuilt in full on each poll, which makes a key
        // removed from held read as released next time.
        for (int sc = 0; sc < host::kScancodeCount; ++sc)
            if (held.count(host::dikOfScancode(sc)) != 0)
                down[sc] = 1;
        if (reads == releaseAfterReads)
            held.clear();
        return true;
    }

    std::set<int> held;
    int reads = 0;
    int releaseAfterReads = -1;
};

// A child that draws a rectangle in one colour and spends some time doing so.
class Painter : public classic::VekBase {
public:
    Painter(classic::DisplayContext* display, std::int32_t& clock, int spendMs)
        : VekBase(display), clock_(clock), spendMs_(spendMs) {}
    void process() override {
        // The right and bottom edges are exclusive: pixels 2 to 5 are painted on both axes. Tests
        // rely on (3, 3) being inside and on (5, 0) and (10, 10) being outside.
        const host::RECT area{2, 2, 6, 6};
        display->backSurface()->fill(&area, 0x1234);
        clock_ += spendMs_;
        ++runs;
    }
    int runs = 0;

private:
    std::int32_t& clock_;
    int spendMs_;
};

std::uint16_t displayPixelAt(classic::Surface* surface, int x, int y) {
    host::DDSURFACEDESC2 desc;
    EXPECT_EQ(surface->dds->Lock(nullptr, &desc, host::DDLOCK_WAIT, nullptr), host::DD_OK);
    const auto* row = static_cast<const std::uint8_t*>(desc.lpSurface) + y * desc.lPitch;
    const std::uint16_t value = reinterpret_cast<const std::uint16_t*>(row)[x];
    surface->dds->Unlock(nullptr);
    return value;
}

// A windowed display on a small form with an injected clock whose sleeps move it on.
class Display : public ::testing::Test {
protected:
    void SetUp() override {
        host::setInputDevices(&keys);
        form = std::make_unique<host::TForm>("Display test", 64, 48, true);
    }
    void TearDown() override {
        // The display was given a raw pointer to the form, so it is destroyed first. The device
        // pointer and the message box observer are cleared because they are global and refer to
        // this fixture and to locals of the test that set them.
        display.reset();
        form.reset();
        host::setInputDevices(nullptr);
        host::setMessageBoxObserver({});
    }
    VekDX& make(std::uint8_t fullscreen = 0) {
        // A second call builds the new display before the assignment destroys the old one, and
        // references returned earlier become invalid then.
        display = std::make_unique<VekDX>(
            form.get(), fullscreen, 640, 480, 16, [this] { return clock; },
            [this](std::int32_t ms) {
                sleeps.push_back(ms);
                clock += ms;
            });
        display->frameTimer.start(38);
        return *display;
    }

    HeldKeys keys;
    std::int32_t clock = 1000;
    std::vector<std::int32_t> sleeps;
    std::unique_ptr<host::TForm> form;
    std::unique_ptr<VekDX> display;
};

TEST_F(Display, WindowedDisplayTakesTheFormsClientSizeAndReadsThePixelFormat) {
    VekDX& dx = make();
    EXPECT_EQ(dx.width, 64);
    EXPECT_EQ(dx.height, 48);
    EXPECT_EQ(dx.pixelFormat, 565);
    EXPECT_EQ(dx.back->width, 64);
    EXPECT_EQ(dx.clipRect[2], 64);
    EXPECT_EQ(dx.clipRect[3], 48);
    EXPECT_EQ(dx.clearBack, 1);
    EXPECT_EQ(dx.window(), form->Handle());
}

TEST_F(Display, FullScreenDisplayKeepsTheRequestedMode) {
    VekDX& dx = make(1);
    EXPECT_EQ(dx.width, 640);
    EXPECT_EQ(dx.height, 480);
    EXPECT_EQ(dx.back->width, 640);
    EXPECT_EQ(dx.directDraw()->displayWidth(), 640);
}

TEST_F(Display, FramesArePacedAndLateFramesAreNotMadeUp) {
    VekDX& dx = make();
    auto* painter = new Painter(&dx, clock, 10);
    dx.children.append(painter);
    dx.process();
    EXPECT_EQ(dx.frameDelta, 0) << "the first frame has no predecessor";
    // The painter spends 10 of the 38 ms, leaving 28 to sleep. The clock goes 1000, 1010, 1038, so
    // the second frame starts 38 ms after the first.
    ASSERT_EQ(sleeps, std::vector<std::int32_t>{28});
    dx.process();
    EXPECT_EQ(dx.frameDelta, 38);
    EXPECT_EQ(dx.frameCount, 2);
    EXPECT_EQ(painter->runs, 2);

    // A frame longer than the period: no sleep, the next period starts from the late time.
    sleeps.clear();
    dx.children.deleteAll();
    dx.children.append(new Painter(&dx, clock, 50));
    const std::int32_t lateStart = clock;
    dx.process();
    EXPECT_TRUE(sleeps.empty());
    // The next period starts at the late time rather than at lateStart + 38, so the 12 ms of
    // overrun are not made up by a shorter frame afterwards.
    EXPECT_EQ(dx.frameTimer.startMs, lateStart + 50);
}

TEST_F(Display, ChildrenDrawOnTheBackBufferWhichIsShownAndClearedPerFrame) {
    VekDX& dx = make();
    const host::RECT stale{10, 10, 12, 12};
    // Lies outside the painter's rectangle, so this pixel shows only whether the display cleared
    // the buffer.
    dx.back->fill(&stale, 0x4321);
    dx.children.append(new Painter(&dx, clock, 0));
    dx.process();
    EXPECT_EQ(displayPixelAt(dx.back, 3, 3), 0x1234);
    EXPECT_EQ(displayPixelAt(dx.back, 10, 10), 0) << "cleared before the children ran";
    EXPECT_EQ(displayPixelAt(dx.front, 3, 3), 0x1234) << "the frame was shown";

    dx.clearBack = 0;
    dx.back->fill(&stale, 0x4321);
    dx.process();
    EXPECT_EQ(displayPixelAt(dx.back, 10, 10), 0x4321) << "without clearing the picture stays";
}

TEST_F(Display, TimingBarsAreDrawnOnTopOnlyFromDebugLevelOne) {
    VekDX& dx = make();
    dx.children.append(new Painter(&dx, clock, 10));
    dx.process();
    EXPECT_EQ(displayPixelAt(dx.back, 5, 0), 0);

    dx.debugLevel_ = 1;
    dx.frameTimer.start(38);
    dx.process(); // starts at once, the children take 10 ms, the previous flip came at 10 ms
    // One pixel stands for one millisecond: the 38 ms period covers columns 0 to 37. The
    // children's 10 ms cover columns 0 to 9, which is why column 5 is read for the green bar.
    EXPECT_EQ(displayPixelAt(dx.back, 37, 0), 0xFFFF) << "white: the frame period";
    EXPECT_EQ(displayPixelAt(dx.back, 38, 0), 0);
    EXPECT_EQ(displayPixelAt(dx.back, 20, 1), 0xFFFF);
    EXPECT_EQ(displayPixelAt(dx.back, 5, 2), 0x07E0) << "green: the children's time, over red";
    EXPECT_EQ(displayPixelAt(dx.back, 5, 3), 0xFFFF);
    EXPECT_EQ(displayPixelAt(dx.back, 3, 3), 0xFFFF) << "the bars cover the children's drawing";
}

TEST_F(Display, SkippableWaitsStepInTenthsOfASecondAndEndOnANewEscape) {
    VekDX& dx = make();
    dx.waitSkippable(250);
    // Only whole tenths are slept: 250 ms give two steps of 100 and the remaining 50 are dropped,
    // so a wait of 50 does not sleep at all.
    EXPECT_EQ(sleeps, (std::vector<std::int32_t>{100, 100}));
    sleeps.clear();
    dx.waitSkippable(50);
    EXPECT_TRUE(sleeps.empty());

    dx.createInput(classic::VekInput::keyboardFlag);
    // This poll records Escape as up. Without it the key set on the next line might not count as a
    // new press, since a press is recognised by comparison with an earlier poll.
    dx.input->poll();
    keys.held = {host::DIK_ESCAPE};
    dx.waitSkippable(1000);
    EXPECT_TRUE(sleeps.empty()) << "a new Escape press ends the wait at once";
    dx.waitSkippable(300);
    EXPECT_EQ(sleeps.size(), 3u) << "Escape held from before does not count";
}

TEST(DisplayErrors, MessagesNameTheFunctionTextCodeAndDescription) {
    // The code is printed as a signed decimal: 0x887601C2 is 2289435074 unsigned, and less
    // 4294967296 that is -2005532222. Codes missing from the table, such as -1, get "No
    // description".
    EXPECT_EQ(VekDX::errorText("VekDX::frame()", "Cannot restore all surfaces", static_cast<int>(0x887601C2)),
              "Function VekDX::frame() failed with error: 'Cannot restore all surfaces', error code: -2005532222 "
              "(Access to the surface is refused because the surface memory is gone. Call the "
              "IDirectDrawSurface4::Restore method on this surface to restore the memory associated with it.)");
    EXPECT_EQ(VekDX::errorText("f", "t", -1), "Function f failed with error: 't', error code: -1 (No description)");
    EXPECT_EQ(VekDX::describe(0x12345), "No description");
    EXPECT_EQ(classic::directXResultTextCount(), 123);
    const std::pair<std::uint32_t, const char*> rows[] = {
        {0x00000000, "The request completed successfully."},
        {0x80004005, "There is an undefined error condition."},
        {0x80070057, "One or more of the parameters passed to the method are incorrect."},
        {0x88760078, "DirectDraw does not support the requested mode."},
        {0x887600E1, "The operation requires the application to have exclusive mode, but the application does "
                     "not have exclusive mode."},
        {0x8876017C, "DirectDraw does not have enough display memory to perform the operation."},
        {0x8876021C, "The previous blit operation that is transferring information to or from this surface is "
                     "incomplete."},
        {0x88760245, "An attempt was made to set the cooperative level when it was already set to exclusive."},
        {0x8878000A, "The request failed because resources, such as a priority level, were already in use by "
                     "another caller."},
        {0x88780078, "No sound driver is available for use."},
    };
    for (const auto& [code, text] : rows)
        EXPECT_EQ(VekDX::describe(static_cast<int>(code)), text) << std::hex << code;
    // Checks 33 consecutive codes for gaps, without comparing their texts.
    for (int offset = 560; offset <= 592; ++offset)
        EXPECT_NE(VekDX::describe(static_cast<int>(0x88760000u + offset)), "No description") << offset;
}

TEST_F(Display, FatalErrorShowsTheMessageAndStopsTheFrames) {
    VekDX& dx = make();
    std::vector<host::MessageBoxRecord> boxes;
    // The observer answers in place of a real dialog, and the terminate hook below returns instead
    // of ending the process. Control therefore comes back into the error path, and the exception
    // is what leaves openFile().
    host::setMessageBoxObserver([&](const host::MessageBoxRecord& box) {
        boxes.push_back(box);
        return 1;
    });
    std::vector<int> exitCodes;
    dx.terminate = [&](int code) { exitCodes.push_back(code); };
    EXPECT_THROW(dx.fileManager().openFile("no/such/file.bmp"), std::runtime_error);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "VekDX Error");
    EXPECT_NE(boxes[0].text.find("error code: -1 (No description)"), std::string::npos) << boxes[0].text;
    EXPECT_EQ(boxes[0].flags, host::MB_ICONERROR | host::MB_SETFOREGROUND);
    EXPECT_EQ(exitCodes, std::vector<int>{-1});
    EXPECT_EQ(dx.exiting, 1);
    dx.process();
    EXPECT_EQ(dx.frameCount, 0) << "no frame runs while exiting";
}

TEST_F(Display, AMissingOrDamagedArchiveEndsTheRunOnceTheBoxReturnsAndTellsTheFolderItLookedIn) {
    const std::filesystem::path folder = buildFolder() / "classic-fatal-tests";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    WorkingFolder here(folder);
    // The missing case has to run first, because the damaged case leaves its file in the folder.
    // Its three bytes are too short even for the 4-byte entry count.
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged" : "missing");
        if (damaged)
            std::ofstream("Vornak.dat", std::ios::binary) << "abc";
        VekDX& dx = make();
        std::vector<host::MessageBoxRecord> boxes;
        host::setMessageBoxObserver([&](const host::MessageBoxRecord& box) {
            boxes.push_back(box);
            host::EndRequest::request(); // asked to end while the box is up
            return host::IDOK;
        });
        std::vector<int> exitCodes;
        dx.terminate = [&](int code) { exitCodes.push_back(code); };
        ::testing::internal::CaptureStderr();
        EXPECT_THROW(dx.fileManager().open("Vornak.dat"), std::runtime_error);
        const std::string said = ::testing::internal::GetCapturedStderr();
        // The request is global, so it is withdrawn before it can reach the next round or another
        // test.
        host::EndRequest::clear();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(exitCodes, std::vector<int>{-1}) << "ended once, right after the box";
        EXPECT_NE(said.find(boxes[0].text), std::string::npos) << said;
        EXPECT_NE(said.find("working folder: " + folder.string()), std::string::npos) << said;
    }
}

TEST_F(Display, AFailureWhileTornDownIsReportedAndEndsNothing) {
    VekDX& dx = make();
    int boxes = 0;
    host::setMessageBoxObserver([&](const host::MessageBoxRecord&) { return ++boxes, host::IDOK; });
    std::vector<int> exitCodes;
    dx.terminate = [&](int code) { exitCodes.push_back(code); };
    std::vector<std::string> lines;
    dx.logSink = [&](const std::string& line) { lines.push_back(line); };
    // Makes the destructor's return to normal mode fail. The error may reach only the log and
    // stderr, since a box or a terminate call would run in the middle of destruction.
    dx.restoreNormalMode = [] { return static_cast<host::HRESULT>(0x80004005u); };
    ::testing::internal::CaptureStderr();
    // dx refers to a destroyed object from here on; the checks read only locals that the hooks
    // filled.
    display.reset();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(boxes, 0);
    EXPECT_TRUE(exitCodes.empty());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Cannot set cooperative mode upon destruction"), std::string::npos) << lines[0];
    EXPECT_NE(said.find(lines[0]), std::string::npos) << said;
}

// An animation file of one 2-pixel frame in 5-5-5 at (1, 0) of the animation.
std::string writeAnimation(const std::string& folder, std::int32_t delay) {
    std::string bytes;
    auto i32 = [&](std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>(static_cast<std::uint32_t>(v) >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t w) { bytes.append({static_cast<char>(w & 0xFF), static_cast<char>(w >> 8)}); };
    // Three header values come first, the third being the delay. Each frame is then a 1, its size
    // in bytes and its words, here 5 * 2 = 10 bytes; a 0 in place of the 1 ends the file.
    i32(4);
    i32(2);
    i32(delay);
    const std::vector<std::uint16_t> frame{1, 2, 0x7C00, 0x001F, 0x8000};
    i32(1);
    i32(static_cast<std::int32_t>(frame.size() * 2));
    for (std::uint16_t w : frame)
        u16(w);
    i32(1);
    i32(static_cast<std::int32_t>(frame.size() * 2));
    for (std::uint16_t w : frame)
        u16(w);
    i32(0);
    const std::string path = folder + "/test.uan";
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

TEST_F(Display, AnimationsPlayOntoTheBackBufferAtTheirOwnPace) {
    const auto folder = std::filesystem::temp_directory_path() / ("display-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = writeAnimation(folder.string(), 50);
    VekDX& dx = make();
    dx.createInput(classic::VekInput::keyboardFlag);
    dx.playAnimation(path, 3, 4);
    // The frame's pixels begin one column in, so playing at (3, 4) puts red at (4, 4). Converting
    // from 5-5-5 moves the red bits up by one, 0x7C00 to 0xF800, while the blue in the low five
    // bits stays 0x001F.
    EXPECT_EQ(displayPixelAt(dx.back, 4, 4), 0xF800) << "5-5-5 red converted to 5-6-5";
    EXPECT_EQ(displayPixelAt(dx.back, 5, 4), 0x001F);
    EXPECT_EQ(displayPixelAt(dx.front, 4, 4), 0xF800) << "each frame is shown";
    // Two frames, then the pass that finds the end: each is shown and paced by the file's delay.
    EXPECT_EQ(sleeps, (std::vector<std::int32_t>{50, 50, 50}));

    // Escape held from the start: not one frame is drawn.
    dx.back->fill(nullptr, 0);
    keys.held = {host::DIK_ESCAPE};
    sleeps.clear();
    dx.playAnimation(path, 3, 4);
    EXPECT_EQ(displayPixelAt(dx.back, 4, 4), 0);
    EXPECT_TRUE(sleeps.empty());
    std::filesystem::remove_all(folder);
}

TEST_F(Display, AnimationWithoutDelayRunsAtTheFramePeriod) {
    const auto folder = std::filesystem::temp_directory_path() / ("display-test0-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = writeAnimation(folder.string(), 0);
    VekDX& dx = make();
    // The file's delay of 0 selects the display's own period, the 38 ms set in make(). No input is
    // created here, so playback also has to work without one.
    dx.playAnimation(path, 0, 0);
    EXPECT_EQ(sleeps, (std::vector<std::int32_t>{38, 38, 38}));
    std::filesystem::remove_all(folder);
}

} // namespace

namespace {

TEST_F(Display, LostSurfacesAreRestoredByTheNextFrame) {
    VekDX& dx = make(1);
    dx.directDraw()->loseSurfaces();
    // Confirms that the surface is really lost; otherwise the checks after frame() would pass
    // without any restore.
    ASSERT_EQ(dx.back->dds->IsLost(), host::DDERR_SURFACELOST);
    dx.frame();
    EXPECT_EQ(dx.back->dds->IsLost(), host::DD_OK);
    EXPECT_EQ(dx.front->dds->IsLost(), host::DD_OK);
}

// The program's own intro from the generated archive, on a full-screen display as the program
// runs it: every frame lands on the back buffer and the shown picture is copied back.
TEST_F(Display, GeneratedIntroPlaysFromTheArchive) {
    const std::string archive = generatedArchive().string();
    if (archive.empty())
        GTEST_SKIP() << "no generated Vornak.dat (run a full build)";
    VekDX& dx = make(1);
    dx.fileManager().open(archive);
    dx.playAnimation("gfx/halvorn.uan", 0, 0);
    // An animation sleeps once per frame and once on the pass that finds the end, so more than 2
    // means at least two frames were shown.
    EXPECT_GT(sleeps.size(), 2u);
    int lit = 0;
    // Samples 40 * 30 = 1200 points. Each read locks and unlocks the surface, so a full scan would
    // take 307200 locks.
    for (int y = 0; y < 480; y += 16)
        for (int x = 0; x < 640; x += 16)
            lit += displayPixelAt(dx.back, x, y) != 0 ? 1 : 0;
    EXPECT_GT(lit, 0) << "the last frames leave a picture on the back buffer";
}

} // namespace
