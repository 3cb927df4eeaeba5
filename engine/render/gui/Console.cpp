/*
 * Keeps a history of coloured lines and an input line, and draws both from the bottom of the view
 * upwards. Each update while open feeds the typed characters into the input line and then scrolls;
 * Enter echoes the line into the history and passes it to executeCommand. Drawing derives the
 * visible area from the camera that placeCamera set up, so the two must agree. The mutex covers
 * lines and scroll and is not recursive, so nothing that holds it may call addLine.
 */
#include "engine/render/gui/Console.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ClassInfo.h"
#include "engine/core/Format.h"
#include "engine/core/TimeKeeper.h"
#include "engine/core/Vek.h"
#include "engine/platform/CodeEvent.h"
#include "engine/platform/VekGraphics.h"
#include "engine/platform/VekInput.h"
#include "engine/render/Camera.h"
#include "engine/render/font/FontQuad2.h"
#include "engine/render/font/TextLabel.h"

namespace {

constexpr char32_t kEnter = 13;
constexpr char32_t kBackspace = 8;
constexpr std::int32_t kShiftAlone = 1;
constexpr std::int32_t kShiftStep = 20;
// Left edge at x, and the vertical alignment the console's lines use.
constexpr std::uint32_t kFlagsLeft = 9;
// Right edge at x.
constexpr std::uint32_t kFlagsRight = 12;
constexpr std::uint32_t kInputColour = 0xFFFFFFFFu;
constexpr std::uint32_t kHighlightText = 0xFF000000u;
// The history fills the view up to this share of its height.
constexpr float kHistoryTop = 0.9f;

// Callers must have checked vek->input, and must expect null when no event matches the code.
CodeEvent* firstEventFor(std::int32_t code) {
    return vek->input->findCodeEvent(nullptr, code, VekInput::kAnyModifiers);
}

} // namespace

ClassInfo& Console::staticClassInfo() {
    // The record is created on the first call, and asking for the parent's record here makes sure
    // that one exists first.
    static ClassInfo record(classNameHash(U"Console"), U"Console", &Context::staticClassInfo(), sizeof(Console),
                            nullptr);
    return record;
}

ClassInfo* Console::classInfo() const { return &staticClassInfo(); }

Console::Console() {
    Vek::log(U"Starting console...");
    placeCamera();
}

Console::~Console() = default;

void Console::placeCamera() {
    if (pCamera == nullptr || vek == nullptr || vek->graphics == nullptr) {
        return; // the camera keeps its own default view
    }
    const std::int32_t width = vek->graphics->gameWidth;
    // The distance equals half the view's width, and drawContents reads it back as that half: a
    // width of 1024 puts the eye at -512 and the edges at -512 and 512.
    pCamera->eye = Vec3f{0.0f, 0.0f, -static_cast<float>(width / 2)};
    pCamera->target.x = 0.0f;
    pCamera->target.y = 0.0f;
    pCamera->aspect = vek->graphics->gameAspect;
}

void Console::presentationChanged(std::int32_t from, std::int32_t to) {
    Context::presentationChanged(from, to);
    if (from == 1 && to == 2) {
        placeCamera();
    }
}

void Console::addLine(std::uint32_t colour, const VString& text) {
    std::lock_guard<std::mutex> lock(mutex);
    // Must be tested before the line is appended. With 5 lines and scroll at 4 the view moves on
    // to 5, while a view scrolled back to 2 stays there. An empty history counts as following, as
    // -1 equals 0 - 1, so the first line sets scroll to 0.
    const bool followsNewest = scroll == static_cast<std::int32_t>(lines.size()) - 1;
    lines.push_back(Line{colour, text});
    Vek::log(format(U"> ^", text));
    if (followsNewest) {
        ++scroll;
    }
}

void Console::executeCommand(const VString&) {}

void Console::onUpdate(double time, double dt) {
    Context::onUpdate(time, dt);
    if (bOpen == 0 || vek == nullptr || vek->input == nullptr) {
        return;
    }
    // A copy: a command may well poll or change the input service.
    typeCharacters(VString(vek->input->frameText));
    scrollByKeys();
}

// Runs without the mutex, because addLine takes it and a command may want to add lines too.
// Several characters can arrive in one frame: "ab", Enter, "c" executes "ab" and leaves "c" as the
// new input.
void Console::typeCharacters(const VString& text) {
    for (const char32_t c : text) {
        if (c == kEnter) {
            // The copy keeps the command's argument stable even if the command changes inputLine,
            // which is cleared only afterwards.
            const VString entered = inputLine;
            addLine(kEchoColour, format(U"> ^", entered));
            executeCommand(entered);
            inputLine.clear();
        } else if (c == kBackspace) {
            if (!inputLine.empty()) {
                inputLine.pop_back();
            }
        } else if (c > 31) {
            inputLine.push_back(c);
        }
    }
}

void Console::scrollByKeys() {
    std::lock_guard<std::mutex> lock(mutex);
    // The modifiers are compared as a whole, so Shift together with another modifier scrolls by
    // single lines.
    const std::int32_t step = vek->input->modifiers == kShiftAlone ? kShiftStep : 1;
    const std::int32_t last = static_cast<std::int32_t>(lines.size()) - 1;
    if (last < 0) {
        return; // nothing to scroll: scroll stays -1
    }
    CodeEvent* up = firstEventFor(kPageUp);
    if (up != nullptr && up->held != 0) {
        // Acts on each update while the key is held. The limits keep scroll a valid index: from 10
        // a step of 20 back gives 0.
        scroll = std::max(scroll - step, 0);
    }
    CodeEvent* down = firstEventFor(kPageDown);
    if (down != nullptr && down->held != 0) {
        scroll = std::min(scroll + step, last);
    }
}

std::vector<Console::Segment> Console::splitLine(std::size_t textLength, double textWidth, double viewWidth) {
    std::vector<Segment> segments;
    if (textLength == 0) {
        // An empty line still yields one piece, so it takes up a row in the history.
        segments.push_back(Segment{0, 0});
        return segments;
    }
    // Cuts by character count, not by measured width. For 10 characters measuring 2500 in a view
    // of 1000, 2.5 + 1 gives 3 parts and 10 / 3 + 1 = 4 characters each: pieces of 4, 4 and 2.
    // viewWidth must not be zero.
    std::int32_t parts = static_cast<std::int32_t>(textWidth / viewWidth + 1.0);
    parts = std::max(parts, 1);
    const std::size_t chunk = textLength / static_cast<std::size_t>(parts) + 1;
    for (std::int32_t k = 0; k < parts; ++k) {
        const std::size_t start = std::min(static_cast<std::size_t>(k) * chunk, textLength - 1);
        const std::size_t count = std::min(chunk, textLength - start);
        segments.push_back(Segment{start, count});
    }
    return segments;
}

void Console::drawContents() {
    Context::drawContents();
    if (bOpen == 0 || vek == nullptr || vek->defaultFont == nullptr || pCamera == nullptr) {
        return;
    }
    // Held to the end, so neither the lines nor scroll can change between the index check and the
    // drawing.
    std::lock_guard<std::mutex> lock(mutex);
    FontQuad2& font = *vek->defaultFont;
    const float h = -pCamera->eye.z;
    const float left = pCamera->eye.x - h;
    const float right = pCamera->eye.x + h;
    // The aspect is used as height over width: 512 * 0.75 gives 384.
    const float halfHeight = h * pCamera->aspect;
    const float top = pCamera->eye.y + halfHeight;
    const float bottom = pCamera->eye.y - halfHeight;
    const std::int32_t lineHeight = font.height;

    const float x0 = std::trunc(left);
    const float y0 = std::trunc(bottom + static_cast<float>(lineHeight));
    const double t = vek->timeKeeper != nullptr ? vek->timeKeeper->frameTime.load() : 0.0;
    // The cursor changes at every eighth of a time unit: at 1.0 the product is 8 and it shows, at
    // 1.125 it is 9 and it is hidden.
    const bool cursorShown = static_cast<std::int64_t>(t * 8.0) % 2 == 0;
    font.drawTextAt(Vec3f{x0, y0, 0.0f}, VColor::fromArgb(kInputColour), kFlagsLeft,
                    format(cursorShown ? U"> ^_" : U"> ^", inputLine));

    float y = y0 + static_cast<float>(lineHeight);
    const float limit = bottom + (top - bottom) * kHistoryTop;
    // Goes from the line at scroll to older ones while y rises. The limit is checked only between
    // lines, so a line cut into several pieces may run past it.
    for (std::int32_t index = scroll; index >= 0 && limit > y; --index) {
        const Line& line = lines[static_cast<std::size_t>(index)];
        // For 0x00FF0000 the text is black and the bar below becomes 0xFFFF0000, opaque red.
        const bool highlighted = (line.colour >> 24) == 0;
        const VColor textColour = VColor::fromArgb(highlighted ? kHighlightText : line.colour);
        const auto segments =
            splitLine(line.text.size(), font.measure(line.text).width, static_cast<double>(right - left));
        // The last piece is drawn first because the rows grow upwards; the start of the text thus
        // ends up on top. The later pieces are set against the right edge, which marks them as
        // continuations.
        for (std::size_t k = segments.size(); k-- > 0;) {
            const VString piece = line.text.substr(segments[k].start, segments[k].count);
            if (highlighted) {
                drawSolidRect(left, y, right, y - static_cast<float>(lineHeight),
                              VColor::fromArgb(line.colour | 0xFF000000u));
            }
            if (k == 0) {
                font.drawTextAt(Vec3f{left, y, 0.0f}, textColour, kFlagsLeft, piece);
            } else {
                font.drawTextAt(Vec3f{right, y, 0.0f}, textColour, kFlagsRight, piece);
            }
            y += static_cast<float>(lineHeight);
        }
    }
}
