#include "game/classic/Messenger.h"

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
