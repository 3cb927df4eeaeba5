#pragma once
// The game's global object, second of its three classes: the state of the
// classic game mode (its controllers, the resources it draws and plays
// through, the play field's scroll and the mouse in play-field coordinates),
// which the classic objects reach as classicGame(). Its classic images and
// sounds are filled once, at the end of loading.

#include "game/GlobalBase.h"
#include "game/classic/ClassicGameState.h"

class GameBase : public GlobalBase, public ClassicGameState {
public:
    // Makes itself the classic objects' game state and profile.
    GameBase();
    // Deletes the messenger, the game controller and the classic resources
    // (in this order) before the GlobalBase part goes.
    ~GameBase() override;

    // Loads the classic assets.
    void createGameContexts() override;
    // Turns the loaded classic images, sounds and fonts into the handles the
    // classic objects use.
    void loadClassicAssets();

protected:
    // The classic game's copy of the profile fields it reads.
    void onSettingsApplied() override;

private:
    ClassicProfile classicProfileFields;
};

// The one game object; set by the program shell right after construction
// and cleared when it is deleted.
extern GameBase* game;
