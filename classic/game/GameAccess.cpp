/*
 * Looks up parts of the running game through the form and gives a neutral answer (null, 0 or
 * detail on) when one is absent, so callers need no checks of their own.
 */
#include "classic/game/GameAccess.h"

#include "classic/engine/VekDX.h"
#include "classic/game/GameController.h"
#include "classic/game/Player.h"
#include "classic/game/WaveController.h"

namespace classic {

WaveController* currentWave() {
    GameController* g = game();
    return g != nullptr ? g->waveController : nullptr;
}

const VekInput* gameInput() {
    VekDX* dx = gameDisplay();
    return dx != nullptr ? dx->input : nullptr;
}

int frameNumber() {
    VekDX* dx = gameDisplay();
    return dx != nullptr ? dx->frameCount : 0;
}

bool highDetailOn() {
    GameController* g = game();
    return g == nullptr || g->highDetail != 0;
}

// Takes over the object in either case: without a layer it is deleted at once, so the caller must
// not use the pointer afterwards unless it knows a game is running.
void addTo(VekListOwner* GameController::*layer, VekBase* object) {
    GameController* g = game();
    if (g == nullptr || g->*layer == nullptr) {
        delete object;
        return;
    }
    (g->*layer)->children.append(object);
}

void givePoints(int playerIndex, int points) {
    GameController* g = game();
    if (g != nullptr && playerIndex >= 0 && playerIndex < 2 && g->players[playerIndex] != nullptr)
        g->players[playerIndex]->score += points;
}

int currentSystem() {
    const WaveController* wave = currentWave();
    return wave != nullptr ? wave->system : 0;
}

} // namespace classic
