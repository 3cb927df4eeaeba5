#include "host/win32/MessageBox.h"

#include "host/win32/MessageBoxWindow.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace host {
namespace {

std::mutex observerMutex;
MessageBoxObserver currentObserver;

bool envEquals(const char* name, const char* value) {
    const char* set = std::getenv(name);
    return set != nullptr && std::strcmp(set, value) == 0;
}

bool envPresent(const char* name) {
    const char* set = std::getenv(name);
    return set != nullptr && set[0] != '\0';
}

int defaultAnswer(UINT flags) {
    return (flags & 0xF) == MB_YESNO ? IDYES : IDOK;
}

// One line, whatever breaks the text has.
void writeBoxToStderr(const std::string& text, const std::string& caption) {
    std::string line = text;
    for (char& c : line) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    std::fprintf(stderr, "[%s] %s\n", caption.c_str(), line.c_str());
    std::fflush(stderr);
}

// The box's loop reads the display's events, and the program's own loop on the
// main thread takes every event it finds: a box on another thread would never
// see its keys. Such a box is written to stderr instead.
bool onMainThread() { return gettid() == getpid(); }

} // namespace

bool messageBoxIsHeadless() {
    if (envEquals("VEK_MESSAGEBOX", "window")) {
        return false;
    }
    if (envEquals("VEK_MESSAGEBOX", "stderr") || envEquals("SDL_VIDEODRIVER", "offscreen") ||
        envEquals("SDL_VIDEODRIVER", "dummy")) {
        return true;
    }
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
            return true;
        }
    }
    return !envPresent("DISPLAY") && !envPresent("WAYLAND_DISPLAY");
}

int MessageBoxW(HWND owner, const std::string& text, const std::string& caption, UINT flags) {
    MessageBoxObserver observer;
    {
        std::lock_guard<std::mutex> lock(observerMutex);
        observer = currentObserver;
    }
    if (observer) {
        return observer(MessageBoxRecord{owner, text, caption, flags});
    }
    const bool error = (flags & 0xF0) == MB_ICONERROR;
    if (error) {
        writeBoxToStderr(text, caption);
    }
    if (!messageBoxIsHeadless() && onMainThread()) {
        MessageBoxWindow box(caption, text, flags);
        if (box.open()) {
            return box.run();
        }
        // The display refused the box: the text must still reach someone.
    }
    if (!error) {
        writeBoxToStderr(text, caption);
    }
    return defaultAnswer(flags);
}

MessageBoxObserver setMessageBoxObserver(MessageBoxObserver observer) {
    std::lock_guard<std::mutex> lock(observerMutex);
    MessageBoxObserver previous = std::move(currentObserver);
    currentObserver = std::move(observer);
    return previous;
}

} // namespace host
