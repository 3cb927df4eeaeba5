#pragma once

#include <cstdint>
#include <string>

#include "classic/engine/VekBase.h"

namespace classic {

// Mid-screen messages: a main line in the large font and a sub-line in the small one. Each has its
// own delay, duration and blink period, in frames.
class Messenger : public VekBase {
public:
    explicit Messenger(DisplayContext* display);
    ~Messenger() override;

    // Replace the line and its three numbers at once; a line still showing is cut off.
    void setMessage(const std::string& text, int delay, int duration, int blink);
    void setSubMessage(const std::string& text, int delay, int duration, int blink);

    void process() override;

    struct Line {
        std::string text;
        std::int32_t duration = 0;
        std::int32_t delay = 0;
        std::int32_t blink = 0;
    };
    Line message;
    Line subMessage;

private:
    void show(Line& line, bool large, int y);
};

} // namespace classic
