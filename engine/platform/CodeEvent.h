#pragma once
// One press of an input code, from the poll in which the code went down to the
// poll after the one that saw it go up. The input service creates and deletes
// it; readers look it up, read its flags and claim it by writing `owner`.

#include <cstdint>

#include "engine/core/VekBase.h"

class CodeEvent : public VekBase {
public:
    CodeEvent();
    ~CodeEvent() override;

    // Auto-repeat: while held, fires once the time reaches nextRepeatTime and
    // counts the next repeat from this poll.
    void update(double time, double dt) override;
    void stateChanged() override;

    // The process-wide count of records made so far (the next serial).
    static std::int32_t serialCounter;

    std::int32_t serial = 0;
    const void* owner = nullptr;
    std::int32_t code = 0;
    std::int32_t modifiers = 0;
    std::uint8_t pressed = 0;
    std::uint8_t fired = 0;
    std::uint8_t released = 0;
    std::uint8_t held = 0;
    double nextRepeatTime = 0.0;
    double repeatPeriod = 0.0;
};
