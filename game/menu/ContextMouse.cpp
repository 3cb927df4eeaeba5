/*
 * Builds the mouse settings screen and reacts to the two controls that need work after an edit.
 * The rows are given pointers into the game's profile, so no code here copies their values. The
 * constructor keeps the capture box and the sensitivity bar as members; once the children have
 * updated, onUpdate looks at those two, adjusts the greying and applies the settings.
 */
#include "game/menu/ContextMouse.h"

#include "engine/core/Vek.h"
#include "engine/text/TextKeys.h"
#include "engine/text/TextTable.h"
#include "game/GameBase.h"
#include "game/menu/ContextMain.h"
#include "game/menu/MenuCheckbox.h"
#include "game/menu/MenuEnumBar.h"
#include "game/menu/MenuEnumMouseButton.h"
#include "game/menu/MenuScreenParts.h"
#include "game/menu/SettingsRows.h"

ContextMouse::ContextMouse() {
    setUpMenuScreen(*this);
    TextTable& texts = *vek->textTable;
    PlayerProfile& profile = game->profile;
    const auto r = float(menuRowOffset());
    // Button indices start at 0, so the highest one a row may take is the count minus 1.
    const std::int32_t lastButton = PlayerProfile::kMouseButtonCount - 1;
    addScreenTitle(*this, texts.text(TextKey::DEVICE_MOUSE));
    addRow(*this,
           new MenuEnumMouseButton(0.0f, r + 72.0f, 0.0f, &profile.mouseFireButton, 0, lastButton, 1, kRowCells,
                                   TextKey::ENUMCONTROLSMOUSEBUTTON0),
           TextKey::CONTROLSFIRE);
    addRow(*this,
           new MenuEnumMouseButton(0.0f, r + 24.0f, 0.0f, &profile.mouseMissileButton, 0, lastButton, 1, kRowCells,
                                   TextKey::ENUMCONTROLSMOUSEBUTTON0),
           TextKey::CONTROLSMISSILE);
    addRow(*this,
           new MenuEnum(0.0f, r - 72.0f, 0.0f, &profile.mousePredictor, 0, 3, 1, kRowCells,
                        TextKey::ENUMMOUSEPREDICTOR0),
           TextKey::MOUSEPREDICTOR, kNarrowCaption);
    pCaptureCheckbox = new MenuCheckbox(-120.0f, r - 120.0f, 0.0f, texts.text(TextKey::MOUSECAPTURE),
                                        &profile.mouseCapture, kCaptionLeft, kWideCaption);
    addChild(pCaptureCheckbox);
    pSensitivityBar = addRow(*this, new MenuEnumBar(0.0f, r - 168.0f, 0.0f, &profile.mouseSensitivity, kRowCells),
                             TextKey::MOUSESENSITIVITY, -1.0f);
    addBackButton(*this);
    // Has to follow the creation of the bar, which it writes to. It makes the bar match the stored
    // capture setting before the first update.
    greySensitivityWithoutCapture();
}

ContextMouse::~ContextMouse() = default;

void ContextMouse::greySensitivityWithoutCapture() {
    pSensitivityBar->bDisabled = game->profile.mouseCapture == 0 ? 1 : 0;
}

void ContextMouse::onUpdate(double time, double dt) {
    Context::onUpdate(time, dt);
    if (takeActivation(pCaptureCheckbox)) {
        greySensitivityWithoutCapture();
        game->applySettings();
    }
    // The flag is cleared before applying, so one step applies the settings once and not again on
    // every later frame.
    if (pSensitivityBar->bChanged != 0) {
        pSensitivityBar->bChanged = 0;
        game->applySettings();
    }
}
