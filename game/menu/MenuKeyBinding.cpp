/*
 * Lets the player rebind one control. Activation opens a prompt that is given the address of
 * pendingCode; a later update finds the captured code there, binds it in the profile and clears
 * it. The shown name is looked up from the bound code on every update, so a row whose code was
 * taken by another row shows as unbound without being told.
 */
#include "game/menu/MenuKeyBinding.h"

#include "engine/core/Vek.h"
#include "engine/platform/VekInput.h"
#include "engine/render/font/FontQuad2.h"
#include "engine/render/font/TextLabel.h"
#include "engine/render/gui/ContextManager.h"
#include "engine/render/gui/GUIcolorScheme.h"
#include "engine/text/TextKeys.h"
#include "engine/text/TextTable.h"
#include "game/GameBase.h"
#include "game/menu/ContextKeyCapture.h"

namespace {

constexpr std::int32_t kBindingFilledPanel = 1;
constexpr std::int32_t kBindingCaptionLeft = 2;

} // namespace

MenuKeyBinding::MenuKeyBinding(float x, float y, float z, const VString& caption, std::int32_t* boundCode,
                               float captionWidth)
    : MenuItem(x, y, z), piBoundCode(boundCode) {
    setPanel(kBoxWidth, kBoxHeight, kBindingFilledPanel, kBorder);
    addCaption(caption, kBindingCaptionLeft, captionWidth);
    pValueLabel = new TextLabel(0.0f, 0.0f, 0.0f, pFont, kWhite, FontQuad2::kCentre | FontQuad2::kMiddle, caption);
    pValueLabel->maxWidth = width;
    pValueLabel->bDirty = 1;
    labelLayer.addChild(pValueLabel);
    MenuItem::updateTransform();
    // The caption only filled the label while it was built; the bound code's name replaces it
    // here.
    pValueLabel->setText(codeName(*piBoundCode));
}

MenuKeyBinding::~MenuKeyBinding() = default;

// The result refers to an entry of the input's own name table, so vek->input must exist and the
// reference must not outlive it.
const VString& MenuKeyBinding::codeName(std::int32_t code) {
    VekInput& input = *vek->input;
    if (code < 0 || code >= VekInput::kInputCodeCount)
        code = kUnbound;
    return input.inputNames[code];
}

void MenuKeyBinding::bindExclusively(PlayerProfile& profile, std::int32_t* target, std::int32_t code) {
    const auto unbind = [code](std::int32_t& field) {
        if (field == code)
            field = kUnbound;
    };
    for (int i = 0; i < 2; ++i) {
        for (std::int32_t* field : {&profile.keyUp[i], &profile.keyDown[i], &profile.keyLeft[i],
                                    &profile.keyRight[i], &profile.keyFire[i], &profile.keyMissile[i],
                                    &profile.joyFire[i], &profile.joyMissile[i], &profile.joyMenu[i]})
            unbind(*field);
    }
    // The target is normally one of these fields, so the code is stored only after the clearing;
    // the other way round it would be wiped at once. If player two's fire holds 45 and 45 is bound
    // to player one's up, fire becomes 0 and up becomes 45.
    unbind(profile.keyMenu);
    *target = code;
}

void MenuKeyBinding::update(double time, double dt) {
    MenuItem::update(time, dt);
    pValueLabel->color = bDisabled != 0 ? GUIcolors.disabledContent : GUIcolors.content;
    if (bActivated != 0) {
        bActivated = 0;
        openPrompt();
    }
    if (pendingCode != kUnbound && pendingCode != kEscape) {
        bindExclusively(game->profile, piBoundCode, pendingCode);
    }
    // Cleared even when nothing was stored, so that Escape is dropped and a captured code is bound
    // only once.
    pendingCode = kUnbound;
    pValueLabel->setText(codeName(*piBoundCode));
}

void MenuKeyBinding::openPrompt() {
    auto* prompt = new ContextKeyCapture;
    // The prompt keeps a pointer into this row, so the row must live as long as the prompt can
    // write to it.
    prompt->piTarget = &pendingCode;
    prompt->bShowPointer = 0;
    prompt->title = pCaption->text;
    prompt->message = vek->textTable->text(TextKey::CONTROLSHINT);
    prompt->firstCaption.clear();
    prompt->build();
    // Without buttons a dialog closes on any press; this one waits for the
    // press it captures, and a mouse click never ends it.
    prompt->bCloseOnAnyInput = 0;
    pendingCode = kUnbound;
    game->contextManager->push(prompt);
}
