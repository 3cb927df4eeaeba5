#pragma once
// The Graphics screen: the detail level, which applies immediately because
// its users read the setting live, and a button to Advanced Options.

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
