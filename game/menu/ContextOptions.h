#pragma once
// The Options screen: links to Gameplay, Controls, Graphics and Sound, and the
// confirmed reset of the high scores. Opened from the main menu and from the
// classic game's pause panel. Whenever it stops being the top screen (a
// sub-screen opens over it, or it closes) it saves the profile and settings,
// so what was changed on it or on its sub-screens reaches the disk.

#include "engine/render/gui/MenuScreenContext.h"

class MenuButton;

class ContextOptions : public MenuScreenContext {
public:
    ContextOptions();
    ~ContextOptions() override;

    // The pointer position kept, then the game saves.
    void onDeactivate(std::uint8_t closing) override;
    // The children, then the buttons' activated flags in order.
    void onUpdate(double time, double dt) override;

    MenuButton* pGameplayButton = nullptr;
    MenuButton* pControlsButton = nullptr;
    MenuButton* pGraphicsButton = nullptr;
    MenuButton* pSoundButton = nullptr;
    MenuButton* pResetScoresButton = nullptr;
};
