/*
 * Sizes the button's panel, then carves its inner area into places for an icon and a caption. Each
 * pack call takes its share of innerRect and leaves the rest for the next, so the order of calls
 * decides the layout.
 */
#include "engine/render/gui/MenuButton.h"

#include <algorithm>

#include "engine/render/Renderable.h"
#include "engine/render/font/FontQuad2.h"
#include "engine/render/font/TextLabel.h"
#include "engine/render/gui/GuiResources.h"

namespace {

constexpr std::int32_t kFilledPanel = 1;
constexpr std::int32_t kButtonBorder = 3;

} // namespace

MenuButton::MenuButton(float x, float y, float z) : MenuItem(x, y, z), font(requiredFont(U"fontSmall")) {}

Renderable* MenuButton::makeIcon(Skin* skin) {
    auto* r = new Renderable();
    r->setSkin(skin);
    contentLayer.addChild(r);
    icon = r;
    return r;
}

TextLabel* MenuButton::makeCaption(const VString& text) {
    auto* label = new TextLabel(0.0f, 0.0f, 0.0f, font, kWhite, FontQuad2::kCentre | FontQuad2::kMiddle, text);
    contentLayer.addChild(label);
    caption = label;
    return label;
}

void MenuButton::setContent(std::int32_t w, std::int32_t h, const VString& captionText, Skin* iconSkin,
                            std::int32_t layout) {
    setPanel(w, h, kFilledPanel, kButtonBorder);
    const bool hasCaption = !captionText.empty();
    PackPiece piece;
    if (layout == kIconBesideCaption) {
        if (iconSkin != nullptr) {
            // The largest square that fits: a 200 by 40 button has an inner area of 196 by 36,
            // giving a 36-unit icon.
            const auto s = std::int32_t(std::min(innerRect.width(), innerRect.height()));
            innerRect.packSquare(piece, *makeIcon(iconSkin), hasCaption ? Packable::kLeft : Packable::kWhole, s);
        }
        if (hasCaption)
            innerRect.packLabel(piece, *makeCaption(captionText), Packable::kWhole);
    } else if (layout == kIconAboveCaption) {
        if (hasCaption) {
            // A margin of 6 units under the caption.
            for (int i = 0; i < 3; ++i)
                innerRect.trimBottom();
            // Packed before the icon, which then fits the space left above; without an icon the
            // caption takes the whole area.
            innerRect.packLabel(piece, *makeCaption(captionText),
                                iconSkin != nullptr ? Packable::kBottom : Packable::kWhole);
        }
        if (iconSkin != nullptr)
            innerRect.fitRenderable(piece, *makeIcon(iconSkin));
    }
    // The new pieces were added after setPanel() rebuilt the skin, so they get their parent matrix
    // here.
    MenuItem::updateTransform();
}
