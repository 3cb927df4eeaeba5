#pragma once
// Whether a program may open its window. A run without a display must say so
// and stop rather than play invisibly; a run that wants no window (tests,
// benchmarks, CI) asks for that explicitly with SDL's "offscreen" or "dummy"
// video driver (SDL_VIDEODRIVER).
//
// A display that is named but cannot be opened, or that takes a connection and
// never answers, counts as no display: the window system's client library
// would wait on it for ever, and the program would run with nothing to show.

#include <chrono>
#include <string>

namespace host {

// True when SDL_VIDEODRIVER asks for a driver that shows nothing.
bool headlessRequested();

// How long a display may take to accept a client before it counts as absent.
inline constexpr std::chrono::milliseconds kDisplayAnswerTimeout{5000};

// True when headless was requested, or when a display is named (DISPLAY or
// WAYLAND_DISPLAY) and one of them accepts a client within the timeout.
// Otherwise writes one line naming the program, what is wrong and what to do
// to stderr and returns false; the caller then exits non-zero.
bool displayOrHeadlessRequested(const std::string& program,
                                std::chrono::milliseconds answerTimeout = kDisplayAnswerTimeout);

// Whether the X display of that name (the form DISPLAY takes) accepts a client
// within the timeout. True as well when the X client library is not installed:
// then nothing here can tell, and the window system decides.
bool x11DisplayAnswers(const std::string& name, std::chrono::milliseconds timeout);

// The same for a Wayland display (the form WAYLAND_DISPLAY takes).
bool waylandDisplayAnswers(const std::string& name, std::chrono::milliseconds timeout);

} // namespace host
