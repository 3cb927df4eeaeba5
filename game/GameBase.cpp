#include "game/GameBase.h"

#include "engine/core/VekBase.h"

GameBase* game = nullptr;

GameBase::GameBase() = default;

GameBase::~GameBase() {
    // The game controller and the messenger are deleted here, before the
    // classic resources they draw with, once the classic game mode exists.
    delete classicResources;
    classicResources = nullptr;
}

void GameBase::createGameContexts() { loadClassicAssets(); }

void GameBase::loadClassicAssets() {
    // The classic images, sounds and font handles and the classic main menu
    // are made here once the classic sprite layer exists.
}
