#pragma once
// The Joypad screen: dead zone, a switch to ignore all joypads, and a button
// per player leading to that player's joypad bindings. The input service
// gets the dead zone and switch only when this screen closes; while it is
// open or covered they stay pending.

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
