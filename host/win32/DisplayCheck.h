#pragma once
// Whether a program may open its window. A run without a display must say so
// and stop rather than play invisibly; a run that wants no window (tests,
// benchmarks, CI) asks for that explicitly with SDL's "offscreen" or "dummy"
// video driver (SDL_VIDEODRIVER).

#include <string>

namespace host {

// True when SDL_VIDEODRIVER asks for a driver that shows nothing.
bool headlessRequested();

// True when a display can be had (DISPLAY or WAYLAND_DISPLAY is set) or
// headless was requested. Otherwise writes one line naming the program and
// what to do to stderr and returns false; the caller then exits non-zero.
bool displayOrHeadlessRequested(const std::string& program);

} // namespace host
