#pragma once
// The Controls screen: links to the keyboard, mouse and joypad screens and
// the confirmed reset of every binding. It saves nothing itself; its changes
// reach the disk when the Options screen below it is left.

#include "engine/render/gui/MenuScreenContext.h"

class MenuButton;

class ContextControls : public MenuScreenContext {
public:
    ContextControls();
    ~ContextControls() override;

    // The children, then the buttons' activated flags in order.
    void onUpdate(double time, double dt) override;

    MenuButton* pKeyboardButton = nullptr;
    MenuButton* pMouseButton = nullptr;
    MenuButton* pJoypadButton = nullptr;
    MenuButton* pResetBindingsButton = nullptr;
};
