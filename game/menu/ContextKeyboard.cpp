/*
 * Builds the keyboard screen and, through a separate function, the binding screen of either
 * player. Binding rows hold the addresses of key fields in the player profile, the menu key being
 * a single field and the other keys one per player. The two link buttons are checked after the
 * children's update, and each pushes a plain MenuScreenContext filled on the spot, as a binding
 * screen needs no update code of its own.
 */
#include "game/menu/ContextKeyboard.h"

#include "engine/core/Vek.h"
#include "engine/render/font/FontQuad2.h"
#include "engine/render/gui/ContextManager.h"
#include "engine/render/gui/GUIcolorScheme.h"
#include "engine/render/gui/GuiResources.h"
#include "engine/render/gui/MenuButton.h"
#include "engine/render/gui/RenderableParagraph2.h"
#include "engine/render/Quad.h"
#include "engine/text/TextKeys.h"
#include "engine/text/TextTable.h"
#include "game/GameBase.h"
#include "game/menu/ContextMain.h"
#include "game/menu/MenuKeyBinding.h"
#include "game/menu/MenuScreenParts.h"

namespace {

constexpr float kBindingCaptionWidth = 336.0f;
constexpr float kHintWrapWidth = 288.0f;

// The hint right of the in-game menu key: a small icon and a sentence with
// ESC drawn in a key box.
RenderableParagraph2* makeMenuKeyHint() {
    auto* hint = new RenderableParagraph2(game->fontSmall, GUIcolors.caption, FontQuad2::kLeft | FontQuad2::kMiddle);
    hint->wrapWidth = kHintWrapWidth;
    hint->lineHeight = 0; // the font's
    // The cast yields null if the skin is not a Quad.
    hint->pGroupSkin = dynamic_cast<Quad*>(requiredSkin(U"ui-panel-simple:2"));
    for (std::int32_t& border : hint->groupBorders)
        border = 4;
    hint->groupMarginX = 2;
    hint->groupMarginY = 2;
    // The box takes the colour of the surrounding text and its contents a dark one, so the key
    // name appears inverted within the sentence.
    hint->groupBoxColor = GUIcolors.caption;
    hint->groupTextColor = GUIcolors.baseDark;
    hint->setText(vek->textTable->text(TextKey::CONTROLSINGAMEMENUHINT));
    // The height matches the fixed 72 of the menu key row, so both stay level whatever the view
    // height.
    hint->position = Vec3f{100.0f, 72.0f, 0.0f};
    hint->updateTransform();
    return hint;
}

} // namespace

ContextKeyboard::ContextKeyboard() {
    setUpMenuScreen(*this);
    TextTable& texts = *vek->textTable;
    const auto r = float(menuRowOffset());
    addScreenTitle(*this, texts.text(TextKey::DEVICE_KEYBOARD));
    // The key rows keep their heights whatever the view height.
    addChild(new MenuKeyBinding(0.0f, 72.0f, 0.0f, texts.text(TextKey::CONTROLSINGAMEMENU), &game->profile.keyMenu,
                                kBindingCaptionWidth));
    addChild(makeMenuKeyHint());
    // The offset r runs from 0 to 47, so this button lies between -24 and 23 and stays below the
    // key row at 72.
    pCustomizePlayer1 = addLinkButton(*this, 0.0f, r - 24.0f, texts.text(TextKey::DEVICE_CUSTOMIZE_PLAYER1));
    pCustomizePlayer2 = addLinkButton(*this, 0.0f, r - 72.0f, texts.text(TextKey::DEVICE_CUSTOMIZE_PLAYER2));
    addBackButton(*this);
}

ContextKeyboard::~ContextKeyboard() = default;

void ContextKeyboard::onUpdate(double time, double dt) {
    Context::onUpdate(time, dt);
    if (takeActivation(pCustomizePlayer1))
        game->contextManager->push(buildKeyBindingScreen(new MenuScreenContext, 0));
    if (takeActivation(pCustomizePlayer2))
        game->contextManager->push(buildKeyBindingScreen(new MenuScreenContext, 1));
}

// Works on the screen passed in and returns the same pointer, so that a call can be written
// straight into a push.
MenuScreenContext* buildKeyBindingScreen(MenuScreenContext* screen, std::int32_t player) {
    setUpMenuScreen(*screen);
    TextTable& texts = *vek->textTable;
    PlayerProfile& profile = game->profile;
    // Any player number but 0 counts as the second player, which keeps the array index at 0 or 1.
    const std::int32_t p = player == 0 ? 0 : 1;
    addScreenTitle(*screen, texts.text(p == 0 ? TextKey::DEVICE_CUSTOMIZE_PLAYER1 : TextKey::DEVICE_CUSTOMIZE_PLAYER2));
    // The heights are 48 units apart and do not include the row offset. Each entry pairs a caption
    // with the address of this player's key field, so a further control needs only a field and a
    // line here.
    const struct {
        float y;
        std::int32_t caption;
        std::int32_t* field;
    } rows[] = {
        {72.0f, TextKey::CONTROLSUP, &profile.keyUp[p]},       {24.0f, TextKey::CONTROLSDOWN, &profile.keyDown[p]},
        {-24.0f, TextKey::CONTROLSLEFT, &profile.keyLeft[p]},  {-72.0f, TextKey::CONTROLSRIGHT, &profile.keyRight[p]},
        {-120.0f, TextKey::CONTROLSFIRE, &profile.keyFire[p]}, {-168.0f, TextKey::CONTROLSMISSILE, &profile.keyMissile[p]},
    };
    for (const auto& row : rows)
        screen->addChild(new MenuKeyBinding(0.0f, row.y, 0.0f, texts.text(row.caption), row.field, kBindingCaptionWidth));
    addBackButton(*screen);
    return screen;
}
