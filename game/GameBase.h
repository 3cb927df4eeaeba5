#pragma once
// The game's global object, second of its three classes: the state of the
// classic game mode (its controllers, the resources it draws and plays
// through, the play field's scroll and the mouse in play-field coordinates).
// Its classic images and sounds are filled once, at the end of loading.

#include <cstdint>

#include "game/GlobalBase.h"

class GameController;
class Messenger;
class ResourceHandle;

class GameBase : public GlobalBase {
public:
    GameBase();
    // Deletes the classic part before the GlobalBase part goes.
    ~GameBase() override;

    // Loads the classic assets.
    void createGameContexts() override;
    // Turns the loaded classic images, sounds and fonts into the handles the
    // classic objects use, and opens the classic main menu.
    void loadClassicAssets();

    GameController* gameController = nullptr;
    Messenger* messenger = nullptr;
    // Owns every classic handle, surface and chain as its children.
    VekBase* classicResources = nullptr;
    ResourceHandle* fontLargeHandle = nullptr;
    ResourceHandle* fontMediumHandle = nullptr;
    ResourceHandle* fontSmallHandle = nullptr;
    ResourceHandle* fontTinyHandle = nullptr;
    double scrollX = 0.0;
    double scrollY = 0.0;
    std::int32_t mouseX = 0;
    std::int32_t mouseY = 0;
    // The classic images and sounds follow here.
};

// The one game object; set by the program shell right after construction
// and cleared when it is deleted.
extern GameBase* game;
