#include "game/ContextMainClassic.h"

#include "engine/render/gui/ContextManager.h"
#include "game/ContextClassicGame.h"
#include "game/GameBase.h"
#include "game/classic/GameController.h"
#include "game/classic/Messenger.h"

ContextMainClassic::ContextMainClassic() = default;

ContextMainClassic::~ContextMainClassic() = default;

// Everything of a game is built afresh, so each visit starts at the title.
// The screen becomes the top screen at the manager's next update.
void ContextMainClassic::startGame() {
    auto* screen = new ContextClassicGame;
    game->gameController = new GameController;
    game->messenger = new Messenger;
    game->contextManager->push(screen);
}
