/*
 * Reaches the players and the wave through the global game controller, which must exist first.
 */
#include "game/classic/ClassicLayers.h"

#include "game/classic/Player.h"
#include "game/classic/WaveController.h"

void addScore(std::int32_t playerIndex, std::int32_t points) {
    Player* player = gameController().players[playerIndex];
    // The slot is null before joining and after the last life; points arriving then are dropped.
    if (player != nullptr) {
        player->score += points;
    }
}

std::int32_t currentSystem() { return waveController().system; }
