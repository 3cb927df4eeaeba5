/*
 * Builds the controls menu and acts on its buttons. The constructor places three links to the
 * device screens, a reset button and a back button, keeping pointers to the first four. onUpdate()
 * polls those four each frame and either pushes a newly made screen or resets the profile's
 * bindings.
 */
#include "game/menu/ContextControls.h"

#include "engine/core/Vek.h"
#include "engine/render/gui/ContextManager.h"
#include "engine/render/gui/MenuButton.h"
#include "engine/text/TextKeys.h"
#include "engine/text/TextTable.h"
#include "game/GameBase.h"
#include "game/menu/ContextJoypad.h"
#include "game/menu/ContextKeyboard.h"
#include "game/menu/ContextMain.h"
#include "game/menu/ContextMouse.h"
#include "game/menu/MenuScreenParts.h"

ContextControls::ContextControls() {
    setUpMenuScreen(*this);
    TextTable& texts = *vek->textTable;
    // Shifts all the rows together. The device links are 48 apart; the reset button stands 96
    // below the last, leaving one row empty.
    const auto r = float(menuRowOffset());
    addScreenTitle(*this, texts.text(TextKey::CONTROLS));
    pKeyboardButton = addLinkButton(*this, 0.0f, r + 72.0f, texts.text(TextKey::DEVICE_KEYBOARD));
    pMouseButton = addLinkButton(*this, 0.0f, r + 24.0f, texts.text(TextKey::DEVICE_MOUSE));
    pJoypadButton = addLinkButton(*this, 0.0f, r - 24.0f, texts.text(TextKey::DEVICE_JOYPAD));
    pResetBindingsButton =
        addLinkButton(*this, 0.0f, r - 120.0f, texts.text(TextKey::RESETTODEFAULT), U"ui-icons32x32:10");
    // Resetting discards the player's own bindings, so this button asks first.
    askBeforeActivating(*pResetBindingsButton, *this);
    addBackButton(*this);
}

ContextControls::~ContextControls() = default;

void ContextControls::onUpdate(double time, double dt) {
    Context::onUpdate(time, dt);
    if (takeActivation(pKeyboardButton))
        game->contextManager->push(new ContextKeyboard);
    if (takeActivation(pMouseButton))
        game->contextManager->push(new ContextMouse);
    if (takeActivation(pJoypadButton))
        game->contextManager->push(new ContextJoypad);
    if (takeActivation(pResetBindingsButton)) {
        game->profile.resetBindings();
        playMenuConfirmSound();
    }
}
