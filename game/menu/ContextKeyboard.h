#pragma once
// The Keyboard screen: the in-game menu key, shared by both players, with a
// hint next to it, plus a button per player leading to their key bindings.

#include "engine/render/gui/MenuScreenContext.h"

class MenuButton;

class ContextKeyboard : public MenuScreenContext {
public:
    ContextKeyboard();
    ~ContextKeyboard() override;

    // The children, then the two players' buttons, player 1 first.
    void onUpdate(double time, double dt) override;

    MenuButton* pCustomizePlayer1 = nullptr;
    MenuButton* pCustomizePlayer2 = nullptr;
};

// A player's key-binding screen (player 0 or 1): the six keyboard controls at
// fixed heights, then Back. screen is newly allocated; it is filled and
// returned for the caller to push.
MenuScreenContext* buildKeyBindingScreen(MenuScreenContext* screen, std::int32_t player);
