#pragma once
// Pause menu of the classic game, opened by a pause or quit key anywhere but
// on the title. Being pushed over the game screen is what halts the game, as
// only the top screen runs. Buttons: resume, quit to the main menu (a second
// press when the profile wants confirmation) and Options. Each time it comes
// back on top it re-applies the profile's in-game music choice, which Options
// may have changed; on closing it returns the pointer to where it was at the
// pause. Back resumes.

#include <cstdint>

#include "engine/platform/VekInput.h"
#include "engine/render/gui/MenuScreenContext.h"

class MenuButton;

class ClassicPausePanel : public MenuScreenContext {
public:
    static constexpr std::int32_t kButtonWidth = 140;
    static constexpr std::int32_t kButtonHeight = 92;
    static constexpr float kMusicFadeOut = 1.0f;

    ClassicPausePanel();
    ~ClassicPausePanel() override;

    // First activation: the pointer is kept; then the music follows the
    // profile; then the menu screen's pointer placement.
    void onActivate(std::uint8_t rebuild) override;
    // The menu screen's pointer saving; when closing, the pointer goes back.
    void onDeactivate(std::uint8_t closing) override;
    // The children, then resume, quit and Options in this order.
    void onUpdate(double time, double dt) override;

    MenuButton* pResumeButton = nullptr;
    MenuButton* pQuitButton = nullptr;
    MenuButton* pOptionsButton = nullptr;
    // The input's pointer when the game was paused (the menu screen's own
    // savedPointer, in screen units, is a different one).
    Vec3f pausedPointer;
};
