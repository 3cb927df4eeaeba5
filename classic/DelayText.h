#pragma once

#include <cstdint>
#include <string>

#include "classic/engine/VekBase.h"

namespace classic {

class SpriteFont;

// A line of the intro's story: waits `delay` frames, then shows centred for `duration` frames.
class DelayText : public VekBase {
public:
    DelayText(DisplayContext* display, int y, const std::string& text, int delay, int duration);
    ~DelayText() override;

    void process() override;

    std::string* text;
    std::int32_t y;
    std::int32_t delay;
    std::int32_t duration;
    // The form's large font, taken when the text is made.
    SpriteFont* font = nullptr;
};

} // namespace classic
