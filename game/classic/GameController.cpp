#include "game/classic/GameController.h"

#include "game/classic/Directions.h"
#include "game/classic/Player.h"
#include "game/classic/WaveController.h"

GameController::GameController() {
    appendChild(&background);
    appendChild(&trailLayer);
    appendChild(&eggLayer);
    appendChild(&shotLayer);
    appendChild(&bonusLayer);
    appendChild(&legLayer);
    appendChild(&featherLayer);
    appendChild(&explosionLayer);
    appendChild(&editorLayer);
    gotoState(1, 1);
    fillDirectionTables();
}

// The layers are members: each leaves the tree (deleting its objects) before
// the base deletes the heap children, the wave controller and the players.
GameController::~GameController() = default;

std::int32_t GameController::playerCount() const {
    return (players[0] != nullptr ? 1 : 0) + (players[1] != nullptr ? 1 : 0);
}

void GameController::insertWaveController(WaveController* controller) {
    waveController = controller;
    insertChildAfter(controller, &eggLayer);
}

void GameController::insertPlayer(std::int32_t i, Player* player) {
    players[i] = player;
    insertChildAfter(player, &legLayer);
}
