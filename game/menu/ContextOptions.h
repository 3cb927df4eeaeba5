#pragma once
// The Options screen: links to Gameplay, Controls, Graphics and Sound, and the
// confirmed reset of the high scores. Opened from the main menu and from the
// classic game's pause panel. Profile and settings are saved each time it
// loses the top spot, whether a sub-screen covers it or it closes, so no
// change made here or further down is lost.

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
