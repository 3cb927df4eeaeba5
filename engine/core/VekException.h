#pragma once
// The one exception of the engine's own checks. The base class is given no
// text (what() stays the standard "Unknown exception"); handlers read message.
// It keeps the call stack of the place that raised it: the program's top
// handler rethrows it, and by the time the crash filter runs that stack is
// gone.

#include "engine/core/VString.h"

#include <execinfo.h>

#include <exception>

class VekException : public std::exception {
public:
    static constexpr int kMaxRaisedFrames = 48;

    explicit VekException(VString text) : message(std::move(text)) {
        raisedFrameCount = backtrace(raisedFrames, kMaxRaisedFrames);
    }
    VekException(const VekException&) = default;
    VekException& operator=(const VekException&) = default;
    ~VekException() override = default;

    const char* what() const noexcept override { return "Unknown exception"; }

    VString message;
    // Return addresses where the exception was raised, innermost first.
    void* raisedFrames[kMaxRaisedFrames] = {};
    int raisedFrameCount = 0;
};
