#pragma once
// The two message lines in the middle of the play field, each shown after a
// delay for a number of frames, optionally blinking: the main message in the
// large font at y 150, the sub-message in the medium font at y 190.

#include <cstdint>

#include "engine/core/VString.h"
#include "game/classic/ClassicObject.h"

class Messenger : public ClassicObject {
public:
    // Replace the text and its three numbers at once; a line still showing is cut off.
    void setMessage(const VString& text, std::int32_t delay, std::int32_t duration, std::int32_t blink);
    void setSubMessage(const VString& text, std::int32_t delay, std::int32_t duration, std::int32_t blink);
    // One frame of both lines: the delay runs out first, then the text shows
    // while its duration counts down (with a blink period b, only while
    // duration / b is even).
    void process() override;

    VString message;
    VString subMessage;
    std::int32_t messageDuration = 0;
    std::int32_t subDuration = 0;
    std::int32_t messageDelay = 0;
    std::int32_t subDelay = 0;
    std::int32_t messageBlink = 0;
    std::int32_t subBlink = 0;
    // The line was drawn in the last frame.
    std::uint8_t messageShown = 0;
    std::uint8_t subShown = 0;
};
