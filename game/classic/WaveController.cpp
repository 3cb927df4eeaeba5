#include "game/classic/WaveController.h"

#include <algorithm>

WaveController::WaveController() {
    formation.init(0, 80, false);
    gotoState(1, 40);
}

void WaveController::reportFormationX(std::int32_t x) {
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
}
