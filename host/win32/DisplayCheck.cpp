#include "host/win32/DisplayCheck.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace host {
namespace {

bool environmentSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

} // namespace

bool headlessRequested() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

bool displayOrHeadlessRequested(const std::string& program) {
    if (headlessRequested() || environmentSet("DISPLAY") || environmentSet("WAYLAND_DISPLAY")) {
        return true;
    }
    std::fprintf(stderr,
                 "%s: no display to show the window on (DISPLAY and WAYLAND_DISPLAY are unset). Start it on a "
                 "desktop or under xvfb-run, or set SDL_VIDEODRIVER=offscreen to run it without a window.\n",
                 program.c_str());
    return false;
}

} // namespace host
