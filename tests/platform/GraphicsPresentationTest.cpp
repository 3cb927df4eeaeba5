/*
 * Checks how VekGraphics turns settings, switches and the described desktop into a window
 * rectangle, a back buffer size and a viewport. The usual path is to prepare the fixture, call
 * start(), alter presentation_desired, run computePendingPresentation() and read
 * presentation_pending; presentation_current holds what a start or applySettings() has put into
 * force. The game picture is 640 x 480, so the expected viewports come from fitting a 4:3 area
 * into the window unless letterboxing is switched off. No device is created here. The texts of
 * screen sizes, byte counts and formats are checked apart from that path.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/core/Vek.h"
#include "engine/platform/ScreenSize.h"
#include "host/win32/Window.h"
#include "tests/platform/GraphicsFixture.h"

namespace platformtest {
namespace {

using GraphicsPresentationTest = GraphicsFixture;

TEST_F(GraphicsPresentationTest, FreshSettingsGainEveryKeyWithItsDefault) {
    VekGraphics& g = start();
    // The values are the stored texts, so the form counts too: floats carry six decimals and flags
    // are written as Yes.
    const char32_t* const expected[][2] = {{U"presentation_desired.screenMode", U"1"},
                                           {U"presentation_desired.fullscreen_videoModeWidth", U"-1"},
                                           {U"presentation_desired.fullscreen_videoModeHeight", U"-1"},
                                           {U"presentation_desired.borderless_whichMonitor", U"0"},
                                           {U"presentation_desired.borderless_qualityA", U"1.000000"},
                                           {U"presentation_desired.windowed_windowSizeA", U"1.000000"},
                                           {U"presentation_desired.bBilinearFilter", U"Yes"},
                                           {U"presentation_desired.bUseVSync", U"Yes"},
                                           {U"presentation_desired.bAllowLetterbox", U"Yes"},
                                           {U"bEnableFontCache", U"Yes"},
                                           {U"bSimulate256x256TextureHW", U"Yes"}};
    for (const auto& pair : expected)
        EXPECT_EQ(toUtf8(settings->getString(U"VekGraphics", pair[0])), toUtf8(pair[1])) << toUtf8(pair[0]);
    // Eleven is the length of the list above, so a key added to the settings without an entry
    // there fails here.
    EXPECT_EQ(settings->findSection(U"VekGraphics").size(), 11u);
    EXPECT_EQ(g.bSimulate256x256TextureHW, 1);
    // Expect a borderless window covering the whole primary monitor.
    EXPECT_EQ(g.presentation_current.screenMode, 1);
    EXPECT_EQ(g.presentation_current.windowRect, IntRect(0, 0, 1920, 1080));
    // A quality of 1.0 keeps the back buffer at the full width of the window.
    EXPECT_EQ(g.presentation_current.backBufferSize[0], 1920);
    // The next save writes the desktop's size in place of -1.
    g.saveSettings();
    EXPECT_EQ(settings->getString(U"VekGraphics", U"presentation_desired.fullscreen_videoModeWidth"), U"1920");
    EXPECT_EQ(settings->getString(U"VekGraphics", U"presentation_desired.fullscreen_videoModeHeight"), U"1080");
}

TEST_F(GraphicsPresentationTest, StartLogsDesktopAdaptersAndModes) {
    start();
    // Expecting exactly one of each text also pins the number of monitors and adapters listed. The
    // pillarbox line belongs here because the default borderless window is 1920 x 1080, wider than
    // 4:3.
    for (const char* line : {"Desktop resolution is 1920x1080", "Desktop refresh rate is 60",
                             "Desktop working area is (0,0)-(1920,1040).", "Monitor: (0,0)-(1920,1080) (main)",
                             "Adapter #0:", " Description: ", " VendorId: ", " AdapterLuid: ", "Sorted video modes:",
                             "Desired: screenMode={1} ", "bCloseEnough={false}", "Pillarboxing.", "Started."})
        EXPECT_EQ(logCount(line), 1) << line;
}

TEST_F(GraphicsPresentationTest, SettingsAreReadAsWrittenAndUnparsableNumbersGiveZero) {
    // Mode 0, size 0.25 and the two flags differ from the defaults 1, 1.0 and Yes, so reading them
    // back shows that the file was used.
    settings->setString(U"VekGraphics", U"presentation_desired.screenMode", U"0");
    settings->setString(U"VekGraphics", U"presentation_desired.borderless_whichMonitor", U"abc");
    settings->setString(U"VekGraphics", U"presentation_desired.windowed_windowSizeA", U"0.25");
    settings->setString(U"VekGraphics", U"presentation_desired.bUseVSync", U"yes");
    settings->setString(U"VekGraphics", U"bEnableFontCache", U"No");
    VekGraphics& g = start();
    EXPECT_EQ(g.presentation_desired.screenMode, 0);
    EXPECT_EQ(g.presentation_desired.borderless_whichMonitor, 0);
    EXPECT_FLOAT_EQ(g.presentation_desired.windowed_windowSizeA, 0.25f);
    EXPECT_EQ(g.presentation_desired.bUseVSync, 0) << "only a capital Y is true";
    EXPECT_EQ(g.bEnableFontCache, 0);
}

TEST_F(GraphicsPresentationTest, OutOfRangeModeAndMonitorInTheFileAreKeptInRange) {
    // A damaged file would otherwise end every start with "Unknown screenMode."
    // or a failed assertion on the negative monitor index.
    const struct {
        const char32_t* mode;
        const char32_t* monitor;
        std::int32_t wantedMode;
    } cases[] = {{U"7", U"-3", 2}, {U"-4", U"-1", 0}};
    // Loading brings the mode into 0 to 2, so 7 becomes 2 and -4 becomes 0, and lifts a negative
    // monitor index to 0. The same values set after the start are not corrected, as
    // BadModeAndMonitorIndex shows.
    for (const auto& c : cases) {
        settings->setString(U"VekGraphics", U"presentation_desired.screenMode", c.mode);
        settings->setString(U"VekGraphics", U"presentation_desired.borderless_whichMonitor", c.monitor);
        // Replaces the object of the previous round, so g must not be kept beyond one pass.
        VekGraphics& g = start();
        EXPECT_EQ(g.presentation_current.screenMode, c.wantedMode) << toUtf8(c.mode);
        EXPECT_EQ(g.presentation_desired.borderless_whichMonitor, 0) << toUtf8(c.monitor);
        // The corrected mode reaches the file with this save, so the next start reads a valid
        // number.
        g.saveSettings();
        EXPECT_EQ(parseInt(settings->getString(U"VekGraphics", U"presentation_desired.screenMode")), c.wantedMode);
    }
}

TEST_F(GraphicsPresentationTest, SafeSwitchStartsWindowedAtLargestSizeAndNextSaveKeepsIt) {
    settings->setInt(U"VekGraphics", U"presentation_desired.screenMode", 2);
    // A small size is stored on purpose: the 1344 x 1008 expected below can then come from the
    // switch alone.
    settings->setDouble(U"VekGraphics", U"presentation_desired.windowed_windowSizeA", 0.2);
    commandLineArguments = {U"-safe"};
    VekGraphics& g = start();
    // The switch changes the presentation in memory; the file still holds 2 until saveSettings()
    // runs.
    EXPECT_EQ(settings->getString(U"VekGraphics", U"presentation_desired.screenMode"), U"2");
    EXPECT_EQ(g.presentation_current.screenMode, 0);
    EXPECT_EQ(g.presentation_current.windowRect, IntRect(0, 0, 1344, 1008));
    g.saveSettings();
    EXPECT_EQ(settings->getString(U"VekGraphics", U"presentation_desired.screenMode"), U"0");
}

// One row of the table: the desired values that go in, followed by the pending rectangles and the
// log text that must come out.
struct PresentationCase {
    const char* name;
    // 0 is windowed, 1 borderless and 2 full screen.
    std::int32_t screenMode;
    float sizeA;
    float qualityA;
    bool letterbox;
    // The full screen mode asked for; -1 stands for the desktop's size.
    std::int32_t modeW, modeH;
    IntRect windowRect;
    std::int32_t backW, backH;
    // Given in window pixels, not back buffer pixels, so it stays at 240 to 1680 even where the
    // back buffer shrinks to 672 x 378.
    IntRect viewport;
    // An empty text means that the row makes no statement about the log.
    const char* logLine;
};

TEST_F(GraphicsPresentationTest, PresentationTable) {
    window.monitorList = {GraphicsWindow::Monitor{IntRect(0, 0, 1920, 1080), true, true}};
    // Pillarbox: 1080 x 4/3 = 1440 columns, which leaves (1920 - 1440) / 2 = 240 on either side.
    // Letterbox: 1280 x 3/4 = 960 rows, which leaves (1024 - 960) / 2 = 32 above and below. The
    // lowest quality scales the back buffer to 35 %, 1920 x 0.35 = 672 by 1080 x 0.35 = 378.
    // Windowed sizes run from 672 x 504 to 1344 x 1008.
    const PresentationCase cases[] = {
        {"windowed largest", 0, 1.0f, 1.0f, true, -1, -1, {0, 0, 1344, 1008}, 1344, 1008, {0, 0, 1344, 1008}, ""},
        {"windowed smallest", 0, 0.0f, 1.0f, true, -1, -1, {0, 0, 672, 504}, 672, 504, {0, 0, 672, 504}, ""},
        {"windowed clamps", 0, 7.0f, 1.0f, true, -1, -1, {0, 0, 1344, 1008}, 1344, 1008, {0, 0, 1344, 1008}, ""},
        {"borderless pillarbox", 1, 1.0f, 1.0f, true, -1, -1, {0, 0, 1920, 1080}, 1920, 1080,
         {240, 0, 1680, 1080}, "Pillarboxing."},
        {"borderless 35 %", 1, 1.0f, 0.0f, true, -1, -1, {0, 0, 1920, 1080}, 672, 378, {240, 0, 1680, 1080},
         "Pillarboxing."},
        {"borderless stretched", 1, 1.0f, 1.0f, false, -1, -1, {0, 0, 1920, 1080}, 1920, 1080,
         {0, 0, 1920, 1080}, ""},
        {"full screen letterbox", 2, 1.0f, 1.0f, true, 1280, 1024, {0, 0, 1280, 1024}, 1280, 1024,
         {0, 32, 1280, 992}, "Letterboxing."},
        {"full screen stretched", 2, 1.0f, 1.0f, false, 1280, 1024, {0, 0, 1280, 1024}, 1280, 1024,
         {0, 0, 1280, 1024}, ""},
        {"full screen 4:3 no bars", 2, 1.0f, 1.0f, true, 1024, 768, {0, 0, 1024, 768}, 1024, 768,
         {0, 0, 1024, 768}, ""},
    };
    VekGraphics& g = start();
    // Drops the modes found at the start, so the full screen rows choose from a known list and not
    // from what the machine offers.
    g.videoModes.deleteChildren();
    for (auto [w, h] : {std::pair{1024, 768}, {1280, 1024}, {1920, 1080}})
        g.addVideoMode(w, h);
    for (const PresentationCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A reference into g: each value that the table varies is written again for every row, so
        // nothing carries over from the row before.
        Presentation& d = g.presentation_desired;
        d.screenMode = c.screenMode;
        d.windowed_windowSizeA = c.sizeA;
        d.borderless_qualityA = c.qualityA;
        d.bAllowLetterbox = c.letterbox;
        d.fullscreen_videoModeWidth = c.modeW;
        d.fullscreen_videoModeHeight = c.modeH;
        // The start and earlier rows may have logged the same text already, so the check is on the
        // increase and not on the total.
        const int before = *c.logLine ? logCount(c.logLine) : 0;
        g.computePendingPresentation();
        const Presentation& p = g.presentation_pending;
        EXPECT_EQ(p.windowRect, c.windowRect);
        EXPECT_EQ(p.backBufferSize[0], c.backW);
        EXPECT_EQ(p.backBufferSize[1], c.backH);
        EXPECT_EQ(p.viewport, c.viewport);
        // The aspect is height over width: 1080 / 1440 = 0.75 for the pillarbox, 0.5625 when
        // stretched over 1920 x 1080.
        EXPECT_FLOAT_EQ(p.viewportAspect, float(c.viewport.height()) / float(c.viewport.width()));
        if (*c.logLine) {
            EXPECT_EQ(logCount(c.logLine), before + 1);
        }
        // Only full screen ever presents with vertical sync.
        EXPECT_EQ(p.bUseVSync, c.screenMode == 2 ? 1 : 0);
    }
    EXPECT_GE(logCount("Pending: screenMode={0} "), 1);
}

TEST_F(GraphicsPresentationTest, FullScreenModeChoiceAndFallbacks) {
    VekGraphics& g = start();
    g.presentation_desired.screenMode = 2;
    // An empty list is a case of its own: there is no nearest mode to fall back on, so 800 x 600
    // cannot be honoured.
    g.videoModes.deleteChildren();
    // No mode listed at all: the desktop's size stands in instead of a crash.
    g.presentation_desired.fullscreen_videoModeWidth = 800;
    g.presentation_desired.fullscreen_videoModeHeight = 600;
    g.computePendingPresentation();
    EXPECT_EQ(g.presentation_pending.windowRect, IntRect(0, 0, 1920, 1080));
    // Added out of order, with two modes of equal width, so neither the first nor the last entry
    // is the right answer by chance.
    for (auto [w, h] : {std::pair{800, 600}, {640, 480}, {1024, 768}, {1024, 600}})
        g.addVideoMode(w, h);
    g.presentation_desired.fullscreen_videoModeWidth = 1920;
    g.presentation_desired.fullscreen_videoModeHeight = 1080;
    g.computePendingPresentation();
    // 1920 x 1080 is not listed. Both 1024-wide modes are equally near in width, and 768 rows are
    // nearer to 1080 than 600.
    EXPECT_EQ(g.presentation_pending.windowRect, IntRect(0, 0, 1024, 768));
    g.presentation_desired.fullscreen_videoModeWidth = 320;
    g.presentation_desired.fullscreen_videoModeHeight = 200;
    g.computePendingPresentation();
    // A wish below the smallest mode gives the smallest one.
    EXPECT_EQ(g.presentation_pending.windowRect, IntRect(0, 0, 640, 480));
    g.presentation_desired.fullscreen_videoModeWidth = -1;
    g.presentation_desired.fullscreen_videoModeHeight = -1;
    g.computePendingPresentation();
    EXPECT_EQ(g.presentation_pending.windowRect, IntRect(0, 0, 1024, 768)) << "negative asks for the desktop";
}

TEST_F(GraphicsPresentationTest, BadModeAndMonitorIndex) {
    window.monitorList = {GraphicsWindow::Monitor{IntRect(0, 0, 1920, 1080), true, true},
                          GraphicsWindow::Monitor{IntRect(1920, 0, 3200, 1024), false, true}};
    VekGraphics& g = start();
    g.presentation_desired.screenMode = 1;
    g.presentation_desired.borderless_whichMonitor = 1;
    g.computePendingPresentation();
    // The rectangle keeps its place on the desktop, so the window starts at x 1920, where the
    // second monitor begins.
    EXPECT_EQ(g.presentation_pending.windowRect, IntRect(1920, 0, 3200, 1024));
    g.presentation_desired.borderless_whichMonitor = 5;
    g.computePendingPresentation();
    // An index past the end falls back to the first monitor, whereas the negative one below is
    // fatal.
    EXPECT_EQ(g.presentation_pending.windowRect, IntRect(0, 0, 1920, 1080));
    g.presentation_desired.borderless_whichMonitor = -1;
    EXPECT_NE(fatalText([&] { g.computePendingPresentation(); }).find("Assertion failed."), std::string::npos);
    // The monitor index is still -1 here. The complaint is about the mode, so an unknown mode ends
    // the computation before the index matters.
    g.presentation_desired.screenMode = 3;
    EXPECT_NE(fatalText([&] { g.computePendingPresentation(); }).find("Unknown screenMode."), std::string::npos);
}

TEST_F(GraphicsPresentationTest, PrimaryMonitorComesFirstAndInfolessOnesAreSkipped) {
    // The first flag marks the primary monitor, the second tells whether its information could be
    // read. The primary one is given last, so its first place in the result must come from
    // reordering.
    window.monitorList = {GraphicsWindow::Monitor{IntRect(-1280, 0, 0, 1024), false, true},
                          GraphicsWindow::Monitor{IntRect(5000, 0, 6000, 800), false, false},
                          GraphicsWindow::Monitor{IntRect(0, 0, 1920, 1080), true, true}};
    VekGraphics& g = start();
    // Stops the test on a wrong count, since the casts below rely on both children being there.
    ASSERT_EQ(g.monitors.childCount, 2);
    EXPECT_EQ(static_cast<ScreenSize*>(g.monitors.childAt(0))->rect(), IntRect(0, 0, 1920, 1080));
    EXPECT_EQ(static_cast<ScreenSize*>(g.monitors.childAt(1))->rect(), IntRect(-1280, 0, 0, 1024));
    EXPECT_EQ(logCount("Monitor: (0,0)-(1920,1080) (main)"), 1);
    EXPECT_EQ(logCount("Monitor: (-1280,0)-(0,1024) "), 1);
}

TEST_F(GraphicsPresentationTest, NoMonitorFailsAtStart) {
    // At least one monitor is a precondition of the start; an empty list ends in an assertion, not
    // in a default rectangle.
    window.monitorList.clear();
    EXPECT_NE(fatalText([&] { start(); }).find("Assertion failed."), std::string::npos);
}

TEST_F(GraphicsPresentationTest, CoordinateMappingsOverPillarbox) {
    VekGraphics& g = start();
    // The rectangles are set directly, so the mapping is checked on known numbers: the 1440 x 1080
    // viewport shows 640 x 480 game units, 2.25 pixels to a unit.
    g.presentation_current.windowRect = IntRect(0, 0, 1920, 1080);
    g.presentation_current.viewport = IntRect(240, 0, 1680, 1080);
    auto toGame = [&](float x, float y, bool clamp) { return g.windowToGame(GraphicsPoint{x, y, 7}, clamp); };
    GraphicsPoint p = toGame(240, 0, true);
    EXPECT_FLOAT_EQ(p.x, 0);
    // The game's y axis points upwards: the top of the window is 480 and the bottom is 0. The z
    // value passes through unchanged.
    EXPECT_FLOAT_EQ(p.y, 480);
    EXPECT_FLOAT_EQ(p.z, 7);
    p = toGame(1680, 1080, true);
    EXPECT_FLOAT_EQ(p.x, 640);
    EXPECT_FLOAT_EQ(p.y, 0);
    // Over the left bar: outside the game screen without clamping, at its edge with.
    EXPECT_LT(toGame(100, 540, false).x, 0);
    // (1800 - 240) / 2.25 is about 693, past the right edge at 640; x 100 on the other side gives
    // about -62.
    EXPECT_GT(toGame(1800, 540, false).x, 640);
    EXPECT_FLOAT_EQ(toGame(100, 540, true).x, 0);
    // Without clamping the point is first kept inside the window.
    EXPECT_FLOAT_EQ(toGame(-5000, 540, false).x, toGame(0, 540, false).x);
    p = g.gameToWindow(GraphicsPoint{320, 240, 1});
    EXPECT_FLOAT_EQ(p.x, 960);
    EXPECT_FLOAT_EQ(p.y, 540);
    // This direction clamps without being asked: (-10, 900) is treated as (0, 480), the top left
    // corner of the viewport at (240, 0).
    p = g.gameToWindow(GraphicsPoint{-10, 900, 1});
    EXPECT_FLOAT_EQ(p.x, 240);
    EXPECT_FLOAT_EQ(p.y, 0);
    // There and back: (123, 321) lies at window position (516.75, 357.75). The comparison allows
    // for float rounding on both ways.
    const GraphicsPoint back = toGame(g.gameToWindow(GraphicsPoint{123, 321, 0}).x,
                                      g.gameToWindow(GraphicsPoint{123, 321, 0}).y, true);
    EXPECT_NEAR(back.x, 123, 1e-3);
    EXPECT_NEAR(back.y, 321, 1e-3);
    // A degenerate viewport maps to 0 on that axis.
    g.presentation_current.viewport = IntRect(10, 10, 10, 500);
    // The viewport runs from x 10 to x 10, so scaling by its width would divide by zero.
    EXPECT_FLOAT_EQ(toGame(10, 100, true).x, 0);
}

TEST_F(GraphicsPresentationTest, ApplySettingsImmediatelyOrRestart) {
    VekGraphics& g = start();
    // Neither flag needs a new back buffer. Vertical sync has no effect in a borderless window,
    // and dropping the letterbox merely widens the viewport.
    g.presentation_desired.bUseVSync = 0;
    g.presentation_desired.bAllowLetterbox = 0;
    g.applySettings();
    EXPECT_EQ(logCount("Applying immediately."), 1);
    EXPECT_FALSE(engine->reapplyPresentation);
    EXPECT_EQ(g.presentation_current.viewport, IntRect(0, 0, 1920, 1080));
    // Differs from the current 1.0 by 0.0005, which counts as close enough to go without a
    // restart.
    g.presentation_desired.borderless_qualityA = 0.9995f;
    g.applySettings();
    EXPECT_EQ(logCount("Applying immediately."), 2);
    g.presentation_desired.borderless_qualityA = 0.5f;
    g.applySettings();
    EXPECT_EQ(logCount("Restarting to apply configuration."), 1);
    // applySettings() leaves the restart to the engine: it sets this flag and does not rebuild
    // anything itself.
    EXPECT_TRUE(engine->reapplyPresentation);
}

TEST_F(GraphicsPresentationTest, PlaceWindowCentresOrUsesPercentPosition) {
    settings->setInt(U"VekGraphics", U"presentation_desired.screenMode", 0);
    VekGraphics& g = start();
    // The bit 0x10000000 is not part of the frame style. placeWindow() swaps the popup and caption
    // bits around it and must leave it alone in both directions.
    window.setStyle(GraphicsWindow::WS_POPUP | 0x10000000u);
    g.placeWindow();
    EXPECT_EQ(window.getStyle(), GraphicsWindow::WS_CAPTION | GraphicsWindow::WS_SYSMENU | 0x10000000u);
    // Centred in the work area, not the desktop: (1920 - 1344) / 2 = 288 and (1040 - 1008) / 2 =
    // 16.
    EXPECT_EQ(window.placedRect, IntRect(288, 16, 288 + 1344, 16 + 1008));
    EXPECT_EQ(logCount("About to SetWindowPos (288,16) 1344x1008 IsIconic=0"), 1);
    // The switches are percentages of the free range, which keeps 20 pixels from the edges: 100
    // gives the far end, 1920 - 20 - 1344 = 556, and 0 gives 20.
    commandLineArguments = {U"-windowPosX", U"100", U"-windowPosY", U"0"};
    g.placeWindow();
    EXPECT_EQ(window.placedRect.left, 1920 - 20 - 1344);
    EXPECT_EQ(window.placedRect.top, 20);
    g.presentation_current.screenMode = 1;
    g.presentation_current.windowRect = IntRect(0, 0, 1920, 1080);
    // The position switches are still set, yet a borderless window goes to its own rectangle and
    // ignores them.
    g.placeWindow();
    EXPECT_EQ(window.getStyle(), GraphicsWindow::WS_POPUP | 0x10000000u);
    EXPECT_EQ(window.placedRect, IntRect(0, 0, 1920, 1080));
}

TEST_F(GraphicsPresentationTest, WindowPositionSwitchesPastTheScreenCoordinatesAreRefused) {
    settings->setInt(U"VekGraphics", U"presentation_desired.screenMode", 0);
    VekGraphics& g = start();
    const std::string refusal = " the window would lie beyond the screen coordinates.";
    // The y range runs backwards because the window is 8 pixels too tall for the margins: 1040 -
    // 40 - 1008 = -8. So 200 % gives 20 - 16 = 4, and x at -100 % gives 20 - 536 = -516.
    struct Case {
        const char32_t* x;
        const char32_t* y;
        IntRect placed;
        bool refused;
    };
    // Work area 1920 x 1040, client 1344 x 1008: x runs 20 ... 556, y 20 ... 12.
    const Case cases[] = {
        {U"2147483647", U"2147483647", IntRect(288, 16, 288 + 1344, 16 + 1008), true},
        {U"-2147483648", U"50", IntRect(288, 16, 288 + 1344, 16 + 1008), true},
        {U"50", U"2147483647", IntRect(288, 16, 288 + 1344, 16 + 1008), true},
        {U"6000", U"0", IntRect(20 + 536 * 60, 20, 20 + 536 * 60 + 1344, 20 + 1008), false},
        {U"-100", U"200", IntRect(20 - 536, 4, 20 - 536 + 1344, 4 + 1008), false},
    };
    // Percentages outside 0 to 100 are accepted while the result stays within the coordinates:
    // 6000 gives x 32180. If one axis is refused, the window is centred as though neither switch
    // had been given.
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8(VString(c.x) + U" " + c.y));
        commandLineArguments = {U"-windowPosX", c.x, U"-windowPosY", c.y};
        g.placeWindow();
        EXPECT_EQ(window.placedRect, c.placed);
        const std::string line = "Ignored -windowPosX " + toUtf8(c.x) + " -windowPosY " + toUtf8(c.y) + ":" + refusal;
        // The line contains the two values, so a refusal in an earlier row is not counted again.
        EXPECT_EQ(logCount(line), c.refused ? 1 : 0);
    }
}

TEST_F(GraphicsPresentationTest, ThePlacementIsWhereTheWindowReallyIs) {
    // The window stand-in's face on a real (offscreen) window, which the
    // display puts somewhere else than asked, as a bare X display leaves a
    // window where it was.
    host::WNDCLASSEXW windowClass;
    windowClass.lpfnWndProc = &host::DefWindowProcW;
    windowClass.lpszClassName = "GraphicsPlacementTestWindow";
    host::RegisterClassExW(&windowClass); // 0 when an earlier run registered it
    const host::HWND handle = host::CreateWindowExW(0, windowClass.lpszClassName, "placement", host::WS_POPUP, 0, 0,
                                                    199, 199, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(handle, nullptr);
    // GraphicsWindow works on the engine's handle. A plain one is used here, since ScriptedWindow
    // would answer without a real window.
    engine->hWindowHandle = handle;
    GraphicsWindow face;
    ASSERT_TRUE(face.setWindowPos(0, 0, 1280, 720));
    // Moves the window without the knowledge of face, so a placement remembered from
    // setWindowPos() would still say (0, 0).
    SDL_SetWindowPosition(host::sdlWindowOf(handle), 540, 260);
    GraphicsWindow::Placement placement;
    ASSERT_TRUE(face.getWindowPlacement(placement));
    EXPECT_EQ(placement.normal, IntRect(540, 260, 540 + 1280, 260 + 720));
    // Cleared before the window is destroyed, so the engine does not keep a dead handle.
    engine->hWindowHandle = nullptr;
    host::DestroyWindow(handle);
}

TEST(ScreenSizeTest, AspectNamesAndTexts) {
    struct Case {
        int w, h;
        const char* text;
    };
    // The names allow a small tolerance: 1366 / 768 = 1.779 and 1360 / 768 = 1.771 both count as
    // 16:9 (1.778). 2560 / 1080 = 2.370 is near no named ratio and prints the size alone.
    const Case cases[] = {{1024, 768, "1024x768 (4:3)"},  {1366, 768, "1366x768 (16:9)"},
                          {1360, 768, "1360x768 (16:9)"}, {1280, 1024, "1280x1024 (5:4)"},
                          {1280, 800, "1280x800 (16:10)"}, {1280, 768, "1280x768 (5:3)"},
                          {720, 480, "720x480 (3:2)"},    {2048, 1024, "2048x1024 (2:1)"},
                          {2560, 1080, "2560x1080"}};
    Vek engine;
    Vek* previous = vek;
    // There is no fixture here, so a bare engine serves as the global one while describe() runs.
    // It has to be put back afterwards, as the local object dies with the test.
    vek = &engine;
    for (const Case& c : cases) {
        ScreenSize size(c.w, c.h);
        EXPECT_EQ(toUtf8(size.describe()), c.text);
    }
    vek = previous;
}

TEST_F(GraphicsPresentationTest, VideoModesMergeAndSort) {
    VekGraphics& g = start();
    g.videoModes.deleteChildren();
    // Six additions leave five modes: the repeated 1920 x 1080 merges. The order is by width, then
    // by height, so 1024 x 600 comes before 1024 x 768.
    for (auto [w, h] : {std::pair{800, 600}, {640, 480}, {1024, 768}, {1024, 600}, {1920, 1080}, {1920, 1080}})
        g.addVideoMode(w, h);
    std::vector<std::string> texts;
    for (BasicLink* node = g.videoModes.firstChild; node; node = node->next)
        texts.push_back(toUtf8(static_cast<ScreenSize*>(node)->describe()));
    EXPECT_EQ(texts, (std::vector<std::string>{"640x480 (4:3)", "800x600 (4:3)", "1024x600",
                                               "1024x768 (4:3)", "1920x1080 (16:9)"}));
}

TEST(GraphicsTextTest, ByteSizesAndFormatNames) {
    // 1572864 / 1048576 = 1.5, printed with the three decimals asked for. Below 1024 there is
    // neither a unit nor a decimal.
    EXPECT_EQ(toUtf8(VekGraphics::formatByteSize(1572864, 3)), "1.500MB");
    EXPECT_EQ(toUtf8(VekGraphics::formatByteSize(1023, 3)), "1023");
    EXPECT_EQ(toUtf8(VekGraphics::formatByteSize(2048, 1)), "2.0KB");
    // The shift is done in 64 bits, because 3 GB does not fit a signed 32-bit number.
    EXPECT_EQ(toUtf8(VekGraphics::formatByteSize(std::int64_t(3) << 30, 2)), "3.00GB");
    EXPECT_EQ(toUtf8(VekGraphics::dxgiFormatName(28)), "DXGI_FORMAT_R8G8B8A8_UNORM");
    EXPECT_EQ(toUtf8(VekGraphics::dxgiFormatName(0)), "DXGI_FORMAT_UNKNOWN");
    EXPECT_EQ(toUtf8(VekGraphics::dxgiFormatName(99)), "DXGI_FORMAT_BC7_UNORM_SRGB");
    // A number outside the name table is reported with its value, so the log still tells which
    // format it was.
    EXPECT_EQ(toUtf8(VekGraphics::dxgiFormatName(120)), "unknown({120})");
}

} // namespace
} // namespace platformtest
