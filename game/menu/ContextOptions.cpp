/*
 * Builds the options menu and turns its button activations into pushed screens or a score reset.
 * The constructor stores the buttons as members, and onUpdate polls them after the children have
 * updated, creating a sub-screen only when its button was activated. Losing the top spot leads to
 * onDeactivate, which is where the save happens.
 */
#include "game/menu/ContextOptions.h"

#include "engine/core/Vek.h"
#include "engine/render/gui/ContextManager.h"
#include "engine/render/gui/MenuButton.h"
#include "engine/text/TextKeys.h"
#include "engine/text/TextTable.h"
#include "game/GameBase.h"
#include "game/menu/ContextControls.h"
#include "game/menu/ContextGraphics.h"
#include "game/menu/ContextMain.h"
#include "game/menu/ContextSound.h"
#include "game/menu/GameplayScreen.h"
#include "game/menu/MenuScreenParts.h"

ContextOptions::ContextOptions() {
    setUpMenuScreen(*this);
    TextTable& texts = *vek->textTable;
    const auto r = float(menuRowOffset());
    addScreenTitle(*this, texts.text(TextKey::OPTIONS));
    pGameplayButton = addLinkButton(*this, 0.0f, r + 72.0f, texts.text(TextKey::GAMEPLAY));
    pControlsButton = addLinkButton(*this, 0.0f, r + 24.0f, texts.text(TextKey::CONTROLS));
    pGraphicsButton = addLinkButton(*this, 0.0f, r - 24.0f, texts.text(TextKey::GRAPHICS));
    pSoundButton = addLinkButton(*this, 0.0f, r - 72.0f, texts.text(TextKey::SOUND));
    // The rows are 48 units apart and the one at r - 120 is left empty, which sets the reset apart
    // from the links.
    pResetScoresButton = addLinkButton(*this, 0.0f, r - 168.0f, U"Reset high scores", U"ui-icons32x32:10");
    askBeforeActivating(*pResetScoresButton, *this);
    addBackButton(*this);
}

ContextOptions::~ContextOptions() = default;

void ContextOptions::onDeactivate(std::uint8_t closing) {
    MenuScreenContext::onDeactivate(closing);
    game->save();
}

void ContextOptions::onUpdate(double time, double dt) {
    // The children go first so that an activation they cause can be picked up in the same frame.
    // The tests below are separate ifs, so two activations in one frame would both be served, in
    // this order.
    Context::onUpdate(time, dt);
    if (takeActivation(pGameplayButton))
        game->contextManager->push(buildGameplayScreen(new MenuScreenContext));
    if (takeActivation(pControlsButton))
        game->contextManager->push(new ContextControls);
    if (takeActivation(pGraphicsButton))
        game->contextManager->push(new ContextGraphics);
    if (takeActivation(pSoundButton))
        game->contextManager->push(new ContextSound);
    if (takeActivation(pResetScoresButton)) {
        game->profile.resetHighScores();
        playMenuConfirmSound();
    }
}
