#pragma once
// The main menu: the screen from which every other screen of the front end is
// reached. It stays on the context manager for the whole run, below whatever
// it opened; closing it (exit button, or Back answered with yes) empties the
// stack, which is the program's quit request. It shows the game logo over the
// Earth with its puppets, three large buttons along the bottom, the Legal and
// Credits links and the build line at the top left and the exit button at the
// top right. Each time it is back on top it starts the menu music and saves
// the profile, keeping what its sub-screens changed; Ctrl+Alt+X stops the
// program through its fatal error path (a test of the crash reports). What
// the start button starts is the game mode's startGame.

#include <cstdint>

#include "engine/render/gui/MenuScreenContext.h"

class MenuButton;
class MenuButtonText;

class ContextMain : public MenuScreenContext {
public:
    // The crash key: X with Ctrl and Alt held, Shift not.
    static constexpr std::int32_t kCrashKey = 45;
    static constexpr std::int32_t kCrashModifiers = 4;
    static constexpr std::int32_t kLargeButtonWidth = 140;
    static constexpr std::int32_t kLargeButtonHeight = 92;
    static constexpr std::int32_t kLinkMaximumWidth = 144;

    ContextMain();
    ~ContextMain() override;

    // Saves, rebuilds the five buttons and (re)starts the menu music.
    void onActivate(std::uint8_t first) override;
    // Fireworks on their day, the children, the crash key, then the buttons'
    // activated flags.
    void onUpdate(double time, double dt) override;
    // What the start button starts.
    virtual void startGame() = 0;

    VekBase* pButtonLayer = nullptr; // child of the menu
    MenuButton* pStartButton = nullptr;
    MenuButton* pOptionsButton = nullptr;
    MenuButton* pUpsellButton = nullptr;
    MenuButtonText* pLegalButton = nullptr;
    MenuButtonText* pCreditsButton = nullptr;
    double launchTimer = 3.0;
    double launchDelay = 0.0;
    double launchDelayMin = 0.1;
    double launchDelayMax = 3.0;
    VekBase* pRocketLayer = nullptr; // the menu's first child
    std::uint8_t bFireworks = 0;

private:
    void addDecorations();
    void buildButtons();
    void handleButtons();
};

// The menu screens' grid: rows of 48 units from the top edge of the screen,
// offset by (H div 2) mod 48, H the view height.
std::int32_t menuRowOffset();
// The build line's text: build string, then the three upscale factors.
VString buildLineText();
