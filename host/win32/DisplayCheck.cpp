#include "host/win32/DisplayCheck.h"

#include <dlfcn.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace host {
namespace {

const char* displayVariable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0' ? value : nullptr;
}

struct ProbeOutcome {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool answered = false;
};

// Runs one connection attempt on a thread of its own and waits for it up to
// the timeout. A client library has no way to give up on a display that never
// answers, so a late attempt is left to end by itself (when the connection
// breaks, or with the process); what it writes to is shared with it.
bool attemptAnswersWithin(std::function<bool()> attempt, std::chrono::milliseconds timeout) {
    auto outcome = std::make_shared<ProbeOutcome>();
    std::thread([outcome, attempt = std::move(attempt)] {
        const bool answered = attempt();
        std::lock_guard<std::mutex> lock(outcome->mutex);
        outcome->finished = true;
        outcome->answered = answered;
        outcome->done.notify_all();
    }).detach();
    std::unique_lock<std::mutex> lock(outcome->mutex);
    return outcome->done.wait_for(lock, timeout, [&] { return outcome->finished; }) && outcome->answered;
}

std::string displayNamesJoined(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        text += (i == 0 ? "" : " and ") + names[i];
    }
    return text;
}

} // namespace

bool headlessRequested() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// The window systems' client libraries are loaded as SDL loads them (they are
// not linked) and never unloaded: an attempt that does not return still runs
// in them.
bool x11DisplayAnswers(const std::string& name, std::chrono::milliseconds timeout) {
    static void* const library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    using OpenDisplay = void* (*)(const char*);
    using CloseDisplay = int (*)(void*);
    const auto open = library != nullptr ? reinterpret_cast<OpenDisplay>(dlsym(library, "XOpenDisplay")) : nullptr;
    const auto close = library != nullptr ? reinterpret_cast<CloseDisplay>(dlsym(library, "XCloseDisplay")) : nullptr;
    if (open == nullptr || close == nullptr) {
        return true;
    }
    return attemptAnswersWithin(
        [open, close, name] {
            void* display = open(name.c_str());
            if (display == nullptr) {
                return false;
            }
            close(display);
            return true;
        },
        timeout);
}

bool waylandDisplayAnswers(const std::string& name, std::chrono::milliseconds timeout) {
    static void* const library = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_LOCAL);
    using Connect = void* (*)(const char*);
    using Roundtrip = int (*)(void*);
    using Disconnect = void (*)(void*);
    const auto connect = library != nullptr ? reinterpret_cast<Connect>(dlsym(library, "wl_display_connect")) : nullptr;
    const auto roundtrip =
        library != nullptr ? reinterpret_cast<Roundtrip>(dlsym(library, "wl_display_roundtrip")) : nullptr;
    const auto disconnect =
        library != nullptr ? reinterpret_cast<Disconnect>(dlsym(library, "wl_display_disconnect")) : nullptr;
    if (connect == nullptr || roundtrip == nullptr || disconnect == nullptr) {
        return true;
    }
    return attemptAnswersWithin(
        [connect, roundtrip, disconnect, name] {
            void* display = connect(name.c_str());
            if (display == nullptr) {
                return false;
            }
            // A compositor says nothing until asked: one round trip shows it is alive.
            const bool answered = roundtrip(display) >= 0;
            disconnect(display);
            return answered;
        },
        timeout);
}

bool displayOrHeadlessRequested(const std::string& program, std::chrono::milliseconds answerTimeout) {
    if (headlessRequested()) {
        return true;
    }
    const char* x11 = displayVariable("DISPLAY");
    const char* wayland = displayVariable("WAYLAND_DISPLAY");
    if (x11 == nullptr && wayland == nullptr) {
        std::fprintf(stderr,
                     "%s: no display to show the window on (DISPLAY and WAYLAND_DISPLAY are unset). Start it on a "
                     "desktop or under xvfb-run, or set SDL_VIDEODRIVER=offscreen to run it without a window.\n",
                     program.c_str());
        return false;
    }
    if ((x11 != nullptr && x11DisplayAnswers(x11, answerTimeout)) ||
        (wayland != nullptr && waylandDisplayAnswers(wayland, answerTimeout))) {
        return true;
    }
    std::vector<std::string> names;
    for (const char* name : {x11, wayland}) {
        if (name != nullptr) {
            names.push_back(name);
        }
    }
    const bool one = names.size() == 1;
    std::fprintf(stderr,
                 "%s: cannot open the display%s %s (%s not there or %s not answer). Start it on a desktop or under "
                 "xvfb-run, or set SDL_VIDEODRIVER=offscreen to run it without a window.\n",
                 program.c_str(), one ? "" : "s", displayNamesJoined(names).c_str(), one ? "it is" : "they are",
                 one ? "does" : "do");
    return false;
}

} // namespace host
