#include "host/win32/MessageBox.h"

#include <SDL.h>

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

Uint32 sdlIconFlags(UINT flags) {
    switch (flags & 0xF0) {
    case MB_ICONWARNING:
        return SDL_MESSAGEBOX_WARNING;
    case MB_ICONINFORMATION:
        return SDL_MESSAGEBOX_INFORMATION;
    default:
        return SDL_MESSAGEBOX_ERROR;
    }
}

// SDL numbers its buttons; the ids are the Windows answers so they pass through.
int showSdlBox(const std::string& text, const std::string& caption, UINT flags) {
    SDL_MessageBoxButtonData buttons[2];
    int count = 0;
    const UINT kind = flags & 0xF;
    if (kind == MB_YESNO) {
        buttons[count++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"};
        buttons[count++] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No"};
    } else {
        buttons[count++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK,
                            "OK"};
        if (kind == MB_OKCANCEL) {
            buttons[0].flags = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
            buttons[count++] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDCANCEL, "Cancel"};
        }
    }
    const SDL_MessageBoxData data = {sdlIconFlags(flags), nullptr, caption.c_str(), text.c_str(), count, buttons,
                                     nullptr};
    int answer = 0;
    if (SDL_ShowMessageBox(&data, &answer) != 0 || answer < 0) {
        return -1;
    }
    return answer;
}

void writeToStderr(const std::string& text, const std::string& caption) {
    std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
}

} // namespace

bool messageBoxIsHeadless() {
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
    if (!messageBoxIsHeadless()) {
        const int answer = showSdlBox(text, caption, flags);
        if (answer >= 0) {
            return answer;
        }
        // The display refused the box: the text must still reach someone.
    }
    writeToStderr(text, caption);
    return defaultAnswer(flags);
}

MessageBoxObserver setMessageBoxObserver(MessageBoxObserver observer) {
    std::lock_guard<std::mutex> lock(observerMutex);
    MessageBoxObserver previous = std::move(currentObserver);
    currentObserver = std::move(observer);
    return previous;
}

} // namespace host
