/*
 * Keeps the cursor's display count and passes its sign on to SDL.
 */
#include "host/win32/Cursor.h"

#include <SDL.h>

#include <atomic>

namespace host {
namespace {

std::atomic<int> displayCounter{0};

} // namespace

int ShowCursor(BOOL show) {
    // Taking the atomic step's own result gives concurrent callers distinct counts.
    const int counter = show != FALSE ? ++displayCounter : --displayCounter;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        SDL_ShowCursor(counter >= 0 ? SDL_ENABLE : SDL_DISABLE);
    }
    return counter;
}

bool cursorVisible() { return displayCounter.load() >= 0; }

} // namespace host
