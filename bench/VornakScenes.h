#pragma once
// vornak run headless in this process (its form, display and assets, as the
// classic tests start it), a game started with both players as the title's
// fire keys start it, and some frames of play recorded once the first
// formation is in: the surface blits of each frame, the copy of the back
// buffer to the screen among them.

#include "bench/BlitRecording.h"

namespace bench {

// False, with the reason printed, when the program's data is missing or
// play is not reached.
bool recordVornakPlay(BlitRecording& recording, int frames);

} // namespace bench
