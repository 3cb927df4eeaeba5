/*
 * Composes the legal paragraph from text table entries and puts it on a given menu screen. The
 * builder calls legalText once and stores the result in the paragraph, so a later change of
 * language does not reach a screen already built.
 */
#include "game/menu/LegalScreen.h"

#include "engine/core/Format.h"
#include "engine/core/Vek.h"
#include "engine/render/font/FontQuad2.h"
#include "engine/render/gui/GUIcolorScheme.h"
#include "engine/render/gui/MenuScreenContext.h"
#include "engine/render/gui/RenderableParagraph2.h"
#include "engine/text/TextKeys.h"
#include "engine/text/TextTable.h"
#include "game/GameBase.h"
#include "game/menu/MenuScreenParts.h"

namespace {

constexpr float kWrapWidth = 384.0f;

} // namespace

VString legalText() {
    TextTable& t = *vek->textTable;
    const VString title = t.text(TextKey::VORNAK);
    const VString studio = t.text(TextKey::HALVORN);
    // The patterns come from the text table and are filled by position, so the order of arguments
    // here and below must match the order of the placeholders in those entries.
    const VString copyright = format(t.text(TextKey::COPYRIGHTDATE).c_str(), t.text(TextKey::QUORLIN), studio);
    const VString blurb = format(t.text(TextKey::LEGALBLURB).c_str(), studio, studio, title, title,
                                 t.text(TextKey::ORSENTASA));
    return format(U"^ ^ ^", title, copyright, blurb);
}

MenuScreenContext* buildLegalScreen(MenuScreenContext* screen) {
    setUpMenuScreen(*screen);
    auto* paragraph =
        new RenderableParagraph2(game->fontSmall, GUIcolors.pale, FontQuad2::kCentre | FontQuad2::kMiddle);
    // Same colour as the normal text, so emphasised passages do not stand out.
    paragraph->emphasisColor = GUIcolors.pale;
    paragraph->wrapWidth = kWrapWidth;
    paragraph->lineHeight = 0; // the font's
    paragraph->setText(legalText());
    paragraph->updateTransform();
    screen->addChild(paragraph);
    addBackButton(*screen);
    return screen;
}
