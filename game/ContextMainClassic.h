#pragma once
// The main menu of the classic game mode: its start button starts the classic
// game. It lives with the game object rather than with the classic game mode
// because it is a front-end screen: the game library sits above the classic
// one, so the menu may reach down to the classic game screen, never the
// other way.

#include "game/menu/ContextMain.h"

class ContextMainClassic : public ContextMain {
public:
    ContextMainClassic();
    ~ContextMainClassic() override;

    void startGame() override;
};
