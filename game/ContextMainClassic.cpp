#include "game/ContextMainClassic.h"

#include "engine/core/Vek.h"

ContextMainClassic::ContextMainClassic() = default;

ContextMainClassic::~ContextMainClassic() = default;

void ContextMainClassic::startGame() {
    // The classic game screen, with its game controller and messenger, is
    // created and pushed here once it exists.
    Vek::log(U"The classic game screen is not built yet; the menu stays.");
}
