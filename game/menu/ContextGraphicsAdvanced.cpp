/*
 * Builds rows that edit the display fields of the player profile in place, except for the video
 * mode, which is edited as an index into a list of labels. The constructor lists the modes before
 * it builds the rows, because they depend on the labels and the availability flag. Each update
 * first enables or disables rows by window mode, and closing turns the index back into a width and
 * height for the profile.
 */
#include "game/menu/ContextGraphicsAdvanced.h"

#include <algorithm>

#include "engine/core/Vek.h"
#include "engine/platform/ScreenSize.h"
#include "engine/platform/VekGraphics.h"
#include "engine/text/TextKeys.h"
#include "engine/text/TextTable.h"
#include "game/GameBase.h"
#include "game/menu/ContextMain.h"
#include "game/menu/MenuCheckbox.h"
#include "game/menu/MenuEnum.h"
#include "game/menu/MenuEnumBar.h"
#include "game/menu/MenuScreenParts.h"
#include "game/menu/SettingsRows.h"

namespace {

// Collects the service's linked list into a vector, in list order, so that a mode can be found by
// index. The pointers refer to the service's own nodes, and the callers here drop them when they
// return.
std::vector<const ScreenSize*> videoModes() {
    std::vector<const ScreenSize*> modes;
    for (BasicLink* node = vek->graphics->videoModes.firstChild; node != nullptr; node = node->next)
        modes.push_back(static_cast<const ScreenSize*>(node));
    return modes;
}

} // namespace

std::int32_t ContextGraphicsAdvanced::monitorCount() {
    std::int32_t count = 0;
    for (BasicLink* node = vek->graphics->monitors.firstChild; node != nullptr; node = node->next)
        ++count;
    return count;
}

ContextGraphicsAdvanced::ContextGraphicsAdvanced() {
    setUpMenuScreen(*this);
    // Must come before the rows: the display row's upper limit needs bVideoModesAvailable, and the
    // video mode row needs the filled modeLabels.
    listVideoModes();
    TextTable& texts = *vek->textTable;
    PlayerProfile& profile = game->profile;
    const auto r = float(menuRowOffset());
    addScreenTitle(*this, texts.text(TextKey::ADVANCEDOPTIONS));
    addRow(*this,
           new MenuEnumNumber(0.0f, r + 120.0f, 0.0f, &profile.maximumFps, PlayerProfile::kFpsLow,
                              PlayerProfile::kFpsHigh, 5, kRowCells),
           TextKey::MAXIMUMFPS);
    // Without any listed video mode the choice ends at borderless, so full screen is not offered.
    const std::int32_t lastMode = bVideoModesAvailable != 0 ? kFullScreen : kBorderless;
    addRow(*this,
           new MenuEnum(0.0f, r + 72.0f, 0.0f, &profile.screenMode, kWindow, lastMode, 1, kRowCells,
                        TextKey::ENUMDISPLAY0),
           TextKey::DISPLAY);
    pWindowSizeItem = addRow(*this, new MenuEnumBar(0.0f, r + 24.0f, 0.0f, &profile.windowSize, kRowCells),
                             TextKey::WINDOWSIZE);
    pQualityItem = addRow(*this, new MenuEnumBar(0.0f, r - 24.0f, 0.0f, &profile.borderlessQuality, kRowCells),
                          TextKey::QUALITY);
    // Three monitors give the range 0 to 2; with none listed, max keeps the upper limit at 0
    // instead of -1.
    pMonitorItem = addRow(*this,
                          new MenuEnumNumber(0.0f, r - 72.0f, 0.0f, &profile.monitor, 0,
                                             std::max(monitorCount() - 1, 0), 1, kRowCells),
                          TextKey::MONITOR);
    // This row edits the screen's own index, not a profile field. modeLabels has at least one
    // entry here, since the placeholder stands in for an empty list, so the upper limit is never
    // negative.
    pVideoModeItem = addRow(*this,
                            new MenuEnum(0.0f, r - 120.0f, 0.0f, &videoModeIndex, 0,
                                         std::int32_t(modeLabels.size()) - 1, 1, kRowCells, 0, &modeLabels),
                            TextKey::VIDEOMODE);
    pVSyncItem = new MenuCheckbox(-120.0f, r - 168.0f, 0.0f, texts.text(TextKey::VSYNC), &profile.vsync,
                                  kCaptionLeft, kWideCaption);
    addChild(pVSyncItem);
    addChild(new MenuCheckbox(120.0f, r - 168.0f, 0.0f, texts.text(TextKey::BILINEARFILTER), &profile.bilinearFilter,
                              kCaptionLeft, kNarrowCaption));
    pLetterboxItem = new MenuCheckbox(-120.0f, r - 216.0f, 0.0f, texts.text(TextKey::LETTERBOX), &profile.letterbox,
                                      kCaptionLeft, kWideCaption);
    addChild(pLetterboxItem);
    addChild(new MenuCheckbox(120.0f, r - 216.0f, 0.0f, texts.text(TextKey::SHOWFPS), &profile.showFps,
                              kCaptionLeft, kNarrowCaption));
    addBackButton(*this);
}

ContextGraphicsAdvanced::~ContextGraphicsAdvanced() = default;

void ContextGraphicsAdvanced::listVideoModes() {
    const std::vector<const ScreenSize*> modes = videoModes();
    bVideoModesAvailable = modes.empty() ? 0 : 1;
    videoModeIndex = 0;
    if (modes.empty()) {
        modeLabels = {U"(unavailable)"};
        return;
    }
    const Presentation& desired = vek->graphics->presentation_desired;
    // Labels and modes share their indices. With 800x600, 1024x768 and 1024x768 listed and
    // 1024x768 desired, the index ends at 2; if no size matches, it stays at 0.
    for (std::size_t i = 0; i < modes.size(); ++i) {
        modeLabels.push_back(modes[i]->describe());
        // The last mode of the desired size wins.
        if (modes[i]->width == desired.fullscreen_videoModeWidth &&
            modes[i]->height == desired.fullscreen_videoModeHeight)
            videoModeIndex = std::int32_t(i);
    }
}

// A window enables only the size row of these six. Borderless enables quality, letterbox and, with
// two or more monitors, the monitor row. Full screen enables letterbox, v-sync and, if modes were
// listed, the video mode row.
void ContextGraphicsAdvanced::enableForMode() {
    const std::int32_t m = game->profile.screenMode;
    const auto disabledUnless = [](bool enabled) { return std::uint8_t(enabled ? 0 : 1); };
    pWindowSizeItem->bDisabled = disabledUnless(m == kWindow);
    pVideoModeItem->bDisabled = disabledUnless(m == kFullScreen && bVideoModesAvailable != 0);
    pQualityItem->bDisabled = disabledUnless(m == kBorderless);
    pMonitorItem->bDisabled = disabledUnless(m == kBorderless && monitorCount() >= 2);
    pLetterboxItem->bDisabled = disabledUnless(m != kWindow);
    pVSyncItem->bDisabled = disabledUnless(m == kFullScreen);
}

void ContextGraphicsAdvanced::onUpdate(double time, double dt) {
    // Runs ahead of the children, so they update with the states of the current mode; a mode
    // changed during their update takes effect on the rows in the next one.
    enableForMode();
    Context::onUpdate(time, dt);
}

void ContextGraphicsAdvanced::onDeactivate(std::uint8_t closing) {
    if (closing != 0 && bVideoModesAvailable != 0) {
        const std::vector<const ScreenSize*> modes = videoModes();
        // The list is read afresh, so the index is limited to its present length: index 5 with
        // three modes left picks the last one, 2.
        const ScreenSize* mode = modes[std::size_t(std::clamp<std::int32_t>(videoModeIndex, 0,
                                                                            std::int32_t(modes.size()) - 1))];
        game->profile.videoModeWidth = mode->width;
        game->profile.videoModeHeight = mode->height;
    }
    // Comes last because the base class applies the profile on closing and has to find the chosen
    // size there.
    ContextAppliedOnClose::onDeactivate(closing);
}
