/*
 * Waits out a delay, then draws its own copy of a line centred at x 320 until the duration has run
 * down.
 */
#include "classic/DelayText.h"

#include "classic/engine/DisplayContext.h"
#include "classic/engine/Surface.h"
#include "classic/engine/SpriteFont.h"
#include "classic/TForm1.h"

namespace classic {

namespace {
constexpr int centreX = 320;
} // namespace

DelayText::DelayText(DisplayContext* owner, int textY, const std::string& line, int wait, int frames)
    : VekBase(owner), text(new std::string(line)), y(textY), delay(wait), duration(frames) {
    if (Form1 != nullptr)
        font = Form1->fontLarge;
}

DelayText::~DelayText() { delete text; }

void DelayText::process() {
    if (delay > 0) {
        --delay;
        return;
    }
    Surface* back = display != nullptr ? display->backSurface() : nullptr;
    if (font != nullptr && back != nullptr)
        font->draw(*back, centreX, y, *text, SpriteFont::alignCentre);
    // Counted even when nothing could be drawn, so a text without a font still ends. With delay
    // 100 and duration 120, calls 101 to 220 draw.
    if (--duration <= 0)
        dead = 1;
}

} // namespace classic
