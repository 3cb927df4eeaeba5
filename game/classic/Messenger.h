#pragma once
// The two message lines in the middle of the play field, each shown after a
// delay for a number of frames, optionally blinking. The messages are kept
// here; counting them down and drawing them comes with the game screen.

#include <cstdint>

#include "engine/core/VString.h"
#include "game/classic/ClassicObject.h"

class Messenger : public ClassicObject {
public:
    // Replace the text and its three numbers at once; a line still showing is cut off.
    void setMessage(const VString& text, std::int32_t delay, std::int32_t duration, std::int32_t blink);
    void setSubMessage(const VString& text, std::int32_t delay, std::int32_t duration, std::int32_t blink);

    VString message;
    VString subMessage;
    std::int32_t messageDuration = 0;
    std::int32_t subDuration = 0;
    std::int32_t messageDelay = 0;
    std::int32_t subDelay = 0;
    std::int32_t messageBlink = 0;
    std::int32_t subBlink = 0;
};
