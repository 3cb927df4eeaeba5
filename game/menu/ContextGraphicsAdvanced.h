#pragma once
// Advanced Options: the display settings (window mode and size, monitor,
// borderless quality, full-screen video mode, v-sync, letterbox, bilinear
// filter, frame-rate cap and frame-rate display). Rows that mean nothing in
// the selected window mode are disabled. Changes wait until the screen
// closes, so the display is reset once rather than per click: closing saves
// the video mode to the profile and applies everything. Covering the screen
// applies nothing.

#include <cstdint>
#include <vector>

#include "engine/core/VString.h"
#include "game/menu/ContextAppliedOnClose.h"

class MenuCheckbox;
class MenuEnum;
class MenuEnumBar;
class MenuEnumNumber;

class ContextGraphicsAdvanced : public ContextAppliedOnClose {
public:
    // Window modes of the profile's screenMode.
    static constexpr std::int32_t kWindow = 0;
    static constexpr std::int32_t kBorderless = 1;
    static constexpr std::int32_t kFullScreen = 2;

    ContextGraphicsAdvanced();
    ~ContextGraphicsAdvanced() override;

    // Rows enabled for the profile's window mode, then the children.
    void onUpdate(double time, double dt) override;
    // When closing: the chosen video mode into the profile, then applied.
    void onDeactivate(std::uint8_t closing) override;

    // The number of monitors the graphics service knows.
    static std::int32_t monitorCount();

    std::vector<VString> modeLabels;
    std::uint8_t bVideoModesAvailable = 0;
    std::int32_t videoModeIndex = 0;
    MenuEnumBar* pWindowSizeItem = nullptr;
    MenuEnum* pVideoModeItem = nullptr;
    MenuEnumBar* pQualityItem = nullptr;
    MenuEnumNumber* pMonitorItem = nullptr;
    MenuCheckbox* pLetterboxItem = nullptr;
    MenuCheckbox* pVSyncItem = nullptr;

private:
    void listVideoModes();
    void enableForMode();
};
