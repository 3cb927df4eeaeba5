#include "engine/render/gui/Console.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/ClassInfo.h"
#include "engine/core/TimeKeeper.h"
#include "engine/core/VColor.h"
#include "engine/platform/CodeEvent.h"
#include "engine/platform/VekGraphics.h"
#include "engine/platform/VekInput.h"
#include "engine/render/Camera.h"
#include "tests/render/FontTestFixture.h"

namespace {

using namespace rendertest;

// A console whose command hook records what it is handed.
class RecordingConsole : public Console {
public:
    void executeCommand(const VString& line) override { commands.push_back(line); }
    std::vector<VString> commands;
};

// A console over the 64 x 48 device, with an input service and the system
// font as the engine's default font; its camera shows the back buffer one
// unit per pixel, so drawn pixels can be read back by world position.
class ConsoleTest : public FontFixture {
protected:
    void SetUp() override {
        FontFixture::SetUp();
        input = std::make_unique<VekInput>();
        engine->input = input.get();
        engine->defaultFont = &systemFont();
        console = std::make_unique<RecordingConsole>();
    }

    void TearDown() override {
        console.reset();
        engine->defaultFont = nullptr;
        engine->input = nullptr;
        input.reset();
        FontFixture::TearDown();
    }

    // One engine frame of the console: the typed text and the keys held now.
    void frame(const VString& typed, std::vector<std::int32_t> held = {}, std::int32_t modifiers = 0) {
        input->codeEvents.destroyChildren();
        for (const std::int32_t code : held) {
            auto* e = new CodeEvent();
            e->code = code;
            e->held = 1;
            input->codeEvents.addChild(e);
        }
        input->modifiers = modifiers;
        input->frameText = typed;
        console->onUpdate(0.0, 0.0);
    }

    void fill(int count) {
        for (int i = 0; i < count; ++i)
            console->addLine(0xFFFFFFFFu, U"line " + VString(1, U'a' + i % 26));
    }

    // Draws the console over a black frame and returns the back buffer.
    std::unique_ptr<MemoryImageFile> drawn() {
        beginPixelFrame();
        console->pCamera->eye = Vec3f{0.0f, 0.0f, -32.0f};
        console->pCamera->target = Vec3f{0.0f, 0.0f, 0.0f};
        console->pCamera->aspect = 0.75f;
        console->pCamera->update(0.0, 0.0);
        console->draw();
        return capture();
    }

    static int countPixels(const MemoryImageFile& image, std::uint32_t colour) {
        int n = 0;
        for (int y = -24; y < 24; ++y)
            for (int x = -32; x < 32; ++x)
                n += at(image, x, y) == colour ? 1 : 0;
        return n;
    }

    bool logged(const std::string& text) {
        const auto lines = logTexts();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }

    std::unique_ptr<VekInput> input;
    std::unique_ptr<RecordingConsole> console;
};

TEST_F(ConsoleTest, IsAClosedContextWithAnEmptyHistoryAndLogsItsStart) {
    EXPECT_EQ(console->classInfo()->getName(), U"Console");
    EXPECT_EQ(console->classInfo()->parent, &Context::staticClassInfo());
    EXPECT_EQ(console->bOpen, 0);
    EXPECT_EQ(console->scroll, -1);
    EXPECT_TRUE(console->lines.empty());
    EXPECT_TRUE(console->inputLine.empty());
    EXPECT_TRUE(logged("Starting console..."));
}

TEST_F(ConsoleTest, CameraShowsTheGameWidthAndIsPlacedAgainOnANewDevice) {
    graphics->gameWidth = 101; // halved as a whole number
    graphics->gameAspect = 0.5f;
    console->pCamera->eye = Vec3f{7.0f, 8.0f, -1.0f};
    console->pCamera->target = Vec3f{3.0f, 4.0f, 5.0f};
    console->presentationChanged(2, 3);
    EXPECT_EQ(console->pCamera->eye.z, -1.0f) << "only a new device moves the camera";
    console->presentationChanged(1, 2);
    EXPECT_EQ(console->pCamera->eye.x, 0.0f);
    EXPECT_EQ(console->pCamera->eye.y, 0.0f);
    EXPECT_EQ(console->pCamera->eye.z, -50.0f);
    EXPECT_EQ(console->pCamera->target.x, 0.0f);
    EXPECT_EQ(console->pCamera->target.y, 0.0f);
    EXPECT_EQ(console->pCamera->target.z, 5.0f);
    EXPECT_EQ(console->pCamera->aspect, 0.5f);
}

TEST_F(ConsoleTest, TypedLineIsEditedEchoedLoggedAndHandedToTheHook) {
    console->bOpen = 1;
    frame(U"ab");
    frame(U"c\bd\r");
    ASSERT_EQ(console->lines.size(), 1u);
    EXPECT_EQ(console->lines[0].text, U"> abd");
    EXPECT_EQ(console->lines[0].colour, 0xFF00FFFFu);
    EXPECT_TRUE(console->inputLine.empty());
    EXPECT_EQ(console->scroll, 0);
    EXPECT_EQ(console->commands, std::vector<VString>{U"abd"});
    EXPECT_TRUE(logged("> > abd"));
}

TEST_F(ConsoleTest, BackspaceOnEmptyInputAndOtherControlCharactersChangeNothing) {
    console->bOpen = 1;
    frame(U"\b\t\x1b\n");
    EXPECT_TRUE(console->inputLine.empty());
    frame(U"x\x7f\u00e9");
    EXPECT_EQ(console->inputLine, U"x\x7f\u00e9") << "every code above 31 is typed";
    frame(U"\r\r");
    ASSERT_EQ(console->lines.size(), 2u);
    EXPECT_EQ(console->lines[1].text, U"> ") << "an empty line is still entered";
    EXPECT_EQ(console->commands.size(), 2u);
}

TEST_F(ConsoleTest, NewLinesMoveAViewAtTheNewestLineOnly) {
    console->bOpen = 1;
    fill(3);
    EXPECT_EQ(console->scroll, 2);
    frame(U"", {Console::kPageUp});
    EXPECT_EQ(console->scroll, 1);
    fill(1);
    EXPECT_EQ(console->scroll, 1) << "a view scrolled back stays";
    frame(U"", {Console::kPageDown});
    frame(U"", {Console::kPageDown});
    EXPECT_EQ(console->scroll, 3);
    fill(1);
    EXPECT_EQ(console->scroll, 4);
}

TEST_F(ConsoleTest, PageKeysStepByOneOrTwentyWithShiftAloneAndStayInTheHistory) {
    console->bOpen = 1;
    fill(30);
    ASSERT_EQ(console->scroll, 29);
    frame(U"", {Console::kPageUp}, 1);
    EXPECT_EQ(console->scroll, 9);
    frame(U"", {Console::kPageUp}, 1);
    EXPECT_EQ(console->scroll, 0);
    frame(U"", {Console::kPageUp}, 3); // Shift with Ctrl: one line
    EXPECT_EQ(console->scroll, 0);
    frame(U"", {Console::kPageDown}, 3);
    EXPECT_EQ(console->scroll, 1);
    frame(U"", {Console::kPageDown}, 1);
    frame(U"", {Console::kPageDown}, 1);
    EXPECT_EQ(console->scroll, 29);
    frame(U"", {Console::kPageUp, Console::kPageDown});
    EXPECT_EQ(console->scroll, 29) << "both keys: up, then down again";
}

TEST_F(ConsoleTest, OnlyAHeldKeyScrollsAndAnEmptyHistoryStaysUnscrolled) {
    console->bOpen = 1;
    frame(U"", {Console::kPageUp, Console::kPageDown}, 1);
    EXPECT_EQ(console->scroll, -1);
    fill(5);
    auto* released = new CodeEvent();
    released->code = Console::kPageUp;
    released->released = 1;
    input->codeEvents.addChild(released);
    console->onUpdate(0.0, 0.0);
    EXPECT_EQ(console->scroll, 4);
}

TEST_F(ConsoleTest, ClosedConsoleReadsNoKeysAndDrawsNothing) {
    fill(5);
    frame(U"abc\r", {Console::kPageUp}, 1);
    EXPECT_EQ(console->lines.size(), 5u);
    EXPECT_EQ(console->scroll, 4);
    EXPECT_TRUE(console->inputLine.empty());
    EXPECT_TRUE(console->commands.empty());
    const auto image = drawn();
    EXPECT_EQ(countPixels(*image, at(*image, 0, 0)), 64 * 48) << "the frame is left as it was";
}

TEST_F(ConsoleTest, OpenConsoleDrawsTheInputLineInWhite) {
    console->bOpen = 1;
    const auto image = drawn();
    EXPECT_GT(countPixels(*image, rgba(255, 255, 255, 255)), 0);
}

TEST_F(ConsoleTest, HighlightedLineIsBlackTextOnAnOpaqueBar) {
    console->bOpen = 1;
    console->addLine(0x00FF0000u, U"HHHH");
    const auto image = drawn();
    const int lineHeight = engine->defaultFont->height;
    const int red = countPixels(*image, rgba(255, 0, 0, 255));
    EXPECT_GT(red, 64 * lineHeight / 2) << "a bar across the whole view, one line high";
    EXPECT_LT(red, 64 * lineHeight) << "the text shows through in black";
}

TEST_F(ConsoleTest, HistoryIsDrawnUpwardFromTheScrolledLineUpToNineTenthsOfTheView) {
    console->bOpen = 1;
    console->addLine(0x00FF0000u, U"r");
    console->addLine(0x0000FF00u, U"g");
    console->addLine(0x000000FFu, U"b");
    const int lineHeight = engine->defaultFont->height;
    ASSERT_GT(lineHeight, 11) << "the 48-pixel view must hold exactly two history lines";
    ASSERT_LT(lineHeight, 16);
    // Just below the input line's top sits the lowest history bar.
    const int lowest = int(-24.0f + float(lineHeight)) + lineHeight / 2;
    const int above = lowest + lineHeight;

    auto image = drawn();
    EXPECT_EQ(at(*image, 31, lowest), rgba(0, 0, 255, 255));
    EXPECT_EQ(at(*image, 31, above), rgba(0, 255, 0, 255));
    EXPECT_EQ(countPixels(*image, rgba(255, 0, 0, 255)), 0) << "the third line would pass the limit";

    frame(U"", {Console::kPageUp});
    image = drawn();
    EXPECT_EQ(at(*image, 31, lowest), rgba(0, 255, 0, 255));
    EXPECT_EQ(at(*image, 31, above), rgba(255, 0, 0, 255));
    EXPECT_EQ(countPixels(*image, rgba(0, 0, 255, 255)), 0) << "lines newer than the view are not shown";
}

TEST_F(ConsoleTest, LongLineReadsTopToBottomFirstPartLeftThenRightAlignedParts) {
    console->bOpen = 1;
    FontQuad2& font = *engine->defaultFont;
    VString text;
    while (font.measure(text).width < 77)
        text += U'W';
    console->addLine(0xFFFFFFFFu, text); // between one and two views wide: two parts
    const int lineHeight = font.height;
    const int y0 = int(-24.0f + float(lineHeight));
    const auto image = drawn();
    // Lit pixels of the band a line drawn at y covers, in columns [x0, x1).
    const auto lit = [&](int y, int x0, int x1) {
        int n = 0;
        for (int row = y - lineHeight + 1; row <= std::min(y, 23); ++row)
            for (int x = x0; x < x1; ++x)
                n += (at(*image, x, row) & 0xFFFFFFu) != 0 ? 1 : 0;
        return n;
    };
    const int lower = y0 + lineHeight;
    const int upper = lower + lineHeight;
    EXPECT_GT(lit(lower, 24, 32), 0) << "the continuation ends at the right edge";
    EXPECT_EQ(lit(lower, -32, -24), 0);
    EXPECT_GT(lit(upper, -32, -24), 0) << "the first part starts at the left edge, above";
    EXPECT_EQ(lit(upper, 24, 32), 0);
}

// A clock that stands still; the test sets the time keeper's frame time.
class StillTimer : public host::MultimediaTimer {
public:
    host::DWORD timeGetTime() override { return ms += 1; }
    host::BOOL QueryPerformanceCounter(host::LARGE_INTEGER* count) override {
        count->QuadPart = 0;
        return host::TRUE;
    }
    void Sleep(host::DWORD) override {}
    host::DWORD ms = 0;
};

TEST_F(ConsoleTest, InputCursorBlinksFourTimesASecond) {
    StillTimer timer;
    TimeKeeper keeper(timer, [] { return std::int64_t(1000); });
    engine->timeKeeper = &keeper;
    console->bOpen = 1;
    console->inputLine = U"HI";
    // Lit pixels of the input line at a frame time: the cursor adds some.
    const auto lit = [&](double t) {
        keeper.frameTime.store(t);
        const auto image = drawn();
        return 64 * 48 - countPixels(*image, at(*image, 0, 23));
    };
    const int withCursor = lit(0.0);
    EXPECT_LT(lit(0.125), withCursor);
    EXPECT_LT(lit(0.2), withCursor) << "trunc(1.6) is odd";
    EXPECT_EQ(lit(0.374), withCursor) << "trunc(2.992) is even";
    EXPECT_LT(lit(0.375), withCursor);
    EXPECT_EQ(lit(1.0), withCursor);
    engine->timeKeeper = nullptr;
}

struct SplitCase {
    std::size_t length;
    double width;
    std::vector<std::pair<std::size_t, std::size_t>> segments;
};

TEST(ConsoleSplitTest, LongLinesAreCutIntoPiecesOfEqualCharacterCount) {
    const std::vector<SplitCase> cases = {
        {30, 128.0, {{0, 11}, {11, 11}, {22, 8}}}, // twice the view: three parts
        {30, 63.0, {{0, 30}}},                     // fits: one part
        {10, 64.0, {{0, 6}, {6, 4}}},              // exactly the view: two parts
        {3, 320.0, {{0, 1}, {1, 1}, {2, 1}, {2, 1}, {2, 1}, {2, 1}}}, // more parts than characters
        {0, 0.0, {{0, 0}}},
    };
    for (const SplitCase& c : cases) {
        const auto segments = Console::splitLine(c.length, c.width, 64.0);
        std::vector<std::pair<std::size_t, std::size_t>> got;
        for (const auto& s : segments)
            got.emplace_back(s.start, s.count);
        EXPECT_EQ(got, c.segments) << "length " << c.length << ", width " << c.width;
    }
}

} // namespace
