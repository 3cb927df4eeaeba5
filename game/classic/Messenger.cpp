/*
 * Holds two independent message lines, each with its own countdowns, which process passes by
 * reference to one shared routine. Setting a line only stores its values; drawing happens in the
 * next process call.
 */
#include "game/classic/Messenger.h"

#include "game/classic/ClassicGameState.h"
#include "game/classic/ClassicText.h"

void Messenger::setMessage(const VString& text, std::int32_t delay, std::int32_t duration, std::int32_t blink) {
    message = text;
    messageDelay = delay;
    messageDuration = duration;
    messageBlink = blink;
}

void Messenger::setSubMessage(const VString& text, std::int32_t delay, std::int32_t duration,
                              std::int32_t blink) {
    subMessage = text;
    subDelay = delay;
    subDuration = duration;
    subBlink = blink;
}

namespace {

// True when the line was drawn in this frame.
bool showLine(ResourceHandle* font, double y, const VString& text, std::int32_t& delay, std::int32_t& duration,
              std::int32_t blink) {
    if (delay > 0) {
        delay -= 1;
        return false;
    }
    if (duration <= 0) {
        return false;
    }
    // Testing blink for 0 first avoids a division by zero. With duration 20 and blink 5 the text
    // shows at 20, hides from 19 to 15 and shows again from 14 to 10.
    const bool shown = blink == 0 || (duration / blink) % 2 == 0;
    if (shown) {
        drawClassicText(font, 10, 0xffffffffu, 320, y, text);
    }
    // Hidden frames count too, so blinking does not lengthen the message.
    duration -= 1;
    return shown;
}

}  // namespace

void Messenger::process() {
    ClassicGameState& game = classicGame();
    messageShown = showLine(game.fontLargeHandle, 150, message, messageDelay, messageDuration, messageBlink) ? 1 : 0;
    subShown = showLine(game.fontMediumHandle, 190, subMessage, subDelay, subDuration, subBlink) ? 1 : 0;
}
