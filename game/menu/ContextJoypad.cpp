/*
 * Places the joypad settings on the player profile's fields and opens the bindings screen of the
 * player whose button was pressed. It has no closing code of its own: handing the settings over is
 * left to the ContextAppliedOnClose base.
 */
#include "game/menu/ContextJoypad.h"

#include "engine/core/Vek.h"
#include "engine/render/gui/ContextManager.h"
#include "engine/render/gui/MenuButton.h"
#include "engine/text/TextKeys.h"
#include "engine/text/TextTable.h"
#include "game/GameBase.h"
#include "game/menu/ContextJoypadBindings.h"
#include "game/menu/ContextMain.h"
#include "game/menu/MenuCheckbox.h"
#include "game/menu/MenuEnumBar.h"
#include "game/menu/MenuScreenParts.h"
#include "game/menu/SettingsRows.h"

ContextJoypad::ContextJoypad() {
    setUpMenuScreen(*this);
    TextTable& texts = *vek->textTable;
    PlayerProfile& profile = game->profile;
    const auto r = float(menuRowOffset());
    addScreenTitle(*this, texts.text(TextKey::DEVICE_JOYPAD));
    addRow(*this, new MenuEnumBar(0.0f, r + 72.0f, 0.0f, &profile.joystickDeadZone, kRowCells),
           TextKey::JOYSTICKDEADZONE);
    addChild(new MenuCheckbox(-120.0f, r + 24.0f, 0.0f, texts.text(TextKey::JOYSTICKIGNORE), &profile.ignoreJoysticks,
                              kCaptionLeft, kWideCaption));
    // The 48-unit row at r - 24 stays empty, which sets the two links apart from the settings
    // above.
    pCustomizePlayer1 = addLinkButton(*this, 0.0f, r - 72.0f, texts.text(TextKey::DEVICE_CUSTOMIZE_PLAYER1));
    pCustomizePlayer2 = addLinkButton(*this, 0.0f, r - 120.0f, texts.text(TextKey::DEVICE_CUSTOMIZE_PLAYER2));
    addBackButton(*this);
}

ContextJoypad::~ContextJoypad() = default;

void ContextJoypad::onUpdate(double time, double dt) {
    Context::onUpdate(time, dt);
    // Players are counted from 0 in the profile's arrays, so the button for player 1 passes 0 and
    // the one for player 2 passes 1.
    if (takeActivation(pCustomizePlayer1))
        game->contextManager->push(new ContextJoypadBindings(0));
    if (takeActivation(pCustomizePlayer2))
        game->contextManager->push(new ContextJoypadBindings(1));
}
