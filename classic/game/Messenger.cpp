/*
 * Counts down and draws two timed text lines, centred on x 320. Each process() call works off a
 * line's delay first and only then its duration, so setting a line again restarts both counts. A
 * line with no duration left draws nothing.
 */
#include "classic/game/Messenger.h"

#include "classic/engine/DisplayContext.h"
#include "classic/engine/SpriteFont.h"
#include "classic/game/GameAccess.h"

namespace classic {

Messenger::Messenger(DisplayContext* display) : VekBase(display) {}

Messenger::~Messenger() {
    // The display deletes the messenger; the form must not reach it afterwards.
    if (Form1 != nullptr && Form1->messenger == this)
        Form1->messenger = nullptr;
}

void Messenger::setMessage(const std::string& text, int delay, int duration, int blink) {
    message = {text, duration, delay, blink};
}

void Messenger::setSubMessage(const std::string& text, int delay, int duration, int blink) {
    subMessage = {text, duration, delay, blink};
}

void Messenger::show(Line& line, bool large, int y) {
    if (line.delay > 0) {
        --line.delay;
        return;
    }
    if (line.duration <= 0)
        return;
    // Even quotients show the line: with blink 10 and duration 50 it is hidden for one frame,
    // shown from 49 to 40 and hidden from 39 to 30. A blink of 0 is steady and must skip the
    // division.
    if (line.blink == 0 || (line.duration / line.blink) % 2 == 0) {
        SpriteFont* font = Form1 != nullptr ? (large ? Form1->fontLarge : Form1->fontSmall) : nullptr;
        Surface* back = display != nullptr ? display->backSurface() : nullptr;
        if (font != nullptr && back != nullptr)
            font->draw(*back, 320, y, line.text, SpriteFont::alignCentre);
    }
    --line.duration;
}

void Messenger::process() {
    show(message, true, 150);
    show(subMessage, false, 190);
}

} // namespace classic
