#pragma once
// Holds what the process writes to standard error while it lives, so that the
// chatter of a library trying things that are not there (a sound library
// looking for sound cards) can be sorted before anyone sees it. Everything
// written meanwhile, from any thread, lands here; the owner passes on what
// matters with passOn().

#include <string>

namespace host {

class StderrCapture {
public:
    StderrCapture();
    // Passes everything on when finish() was not called.
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Puts standard error back and returns what was written meanwhile.
    std::string finish();
    // Writes text to the real standard error, leaving out every line that
    // starts with `dropped` (nothing is left out when it is empty).
    static void passOn(const std::string& text, const std::string& dropped);

private:
    int captured_ = -1;
    int saved_ = -1;
};

} // namespace host
