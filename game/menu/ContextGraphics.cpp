/*
 * Ties the detail row directly to the player profile and opens the advanced screen on request. The
 * button is checked after the children have updated, so a press they registered is answered in the
 * same update.
 */
#include "game/menu/ContextGraphics.h"

#include "engine/core/Vek.h"
#include "engine/render/gui/ContextManager.h"
#include "engine/render/gui/MenuButton.h"
#include "engine/text/TextKeys.h"
#include "engine/text/TextTable.h"
#include "game/GameBase.h"
#include "game/menu/ContextGraphicsAdvanced.h"
#include "game/menu/ContextMain.h"
#include "game/menu/MenuEnum.h"
#include "game/menu/MenuScreenParts.h"
#include "game/menu/SettingsRows.h"

ContextGraphics::ContextGraphics() {
    setUpMenuScreen(*this);
    TextTable& texts = *vek->textTable;
    const auto r = float(menuRowOffset());
    addScreenTitle(*this, texts.text(TextKey::GRAPHICS));
    // The row gets the address of the profile's own field, with 0 and 1 as its limits, so this
    // screen has nothing to copy back.
    addRow(*this,
           new MenuEnum(0.0f, r + 24.0f, 0.0f, &game->profile.detailLevel, 0, 1, 1, kRowCells, TextKey::ENUMDETAIL0),
           TextKey::DETAIL);
    pAdvancedButton = addLinkButton(*this, 0.0f, r - 168.0f, texts.text(TextKey::ADVANCEDOPTIONS));
    addBackButton(*this);
}

ContextGraphics::~ContextGraphics() = default;

void ContextGraphics::onUpdate(double time, double dt) {
    Context::onUpdate(time, dt);
    if (takeActivation(pAdvancedButton))
        game->contextManager->push(new ContextGraphicsAdvanced);
}
