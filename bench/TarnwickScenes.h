#pragma once
// tarnwick run headless in this process on a 1280 x 720 desktop, with the
// engine's default settings, its screens reached as a player reaches them,
// and some frames of each recorded: the intro story, the main menu with its
// full swarm of chickens, the options screen, the classic game with two
// players (the formation, both fighters and the score lines) and its pause
// panel.

#include "bench/FrameRecording.h"

#include <string>

namespace bench {

// Records the screens whose names contain `only` (all for an empty one).
// False, with the reason printed, when the program's data is missing or a
// screen is not reached.
bool recordTarnwickScenes(FrameRecording& recording, int framesPerScene, const std::string& only = {});

} // namespace bench
