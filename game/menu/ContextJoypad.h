#pragma once
// The Joypad screen: the dead zone, the switch that ignores every joypad,
// and one button per player that opens that player's joypad screen. Dead zone
// and switch reach the input service when the screen is closed, not while it
// is open or covered.

#include "game/menu/ContextAppliedOnClose.h"

class MenuButton;

class ContextJoypad : public ContextAppliedOnClose {
public:
    ContextJoypad();
    ~ContextJoypad() override;

    // The children, then the two players' buttons, player 1 first.
    void onUpdate(double time, double dt) override;

    MenuButton* pCustomizePlayer1 = nullptr;
    MenuButton* pCustomizePlayer2 = nullptr;
};
