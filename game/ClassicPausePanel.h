#pragma once
// The small menu screen the classic game opens when a pause or quit key is
// pressed outside its title. Pushed over the game screen it stops the game
// (only the top screen runs) and offers three buttons: resume, quit to the
// main menu (selected twice when the profile asks for confirmation) and
// Options. Whenever it is on top it keeps the music in line with the
// profile's in-game music setting, and when it closes it puts the pointer
// back where it was when the game was paused. Back resumes the game.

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
