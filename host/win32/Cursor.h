#pragma once
// The system mouse cursor's visibility. As on Windows, a display counter
// starts at 0: ShowCursor(TRUE) raises it, ShowCursor(FALSE) lowers it, and the
// cursor is visible while the counter is 0 or more. With SDL's video running
// the visibility is handed to SDL; before that only the counter changes and
// SDL picks the state up when the window stand-in starts (cursorVisible).

#include "host/win32/Win32Types.h"

namespace host {

// Returns the new display counter.
int ShowCursor(BOOL show);

// True while the display counter is 0 or more.
bool cursorVisible();

} // namespace host
