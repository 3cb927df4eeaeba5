#pragma once
// The Graphics screen: the detail level (read where it is used, so it takes
// effect at once) and the button that opens the Advanced Options screen.

#include "engine/render/gui/MenuScreenContext.h"

class MenuButton;

class ContextGraphics : public MenuScreenContext {
public:
    ContextGraphics();
    ~ContextGraphics() override;

    // The children, then the Advanced Options button.
    void onUpdate(double time, double dt) override;

    MenuButton* pAdvancedButton = nullptr;
};
