#include "game/menu/MenuButtonText.h"

#include <algorithm>

#include "engine/core/FatalError.h"
#include "engine/render/font/FontQuad2.h"
#include "engine/render/font/TextLabel.h"
#include "game/GameBase.h"

namespace {

constexpr std::int32_t kSimplePanel = 0;
constexpr std::int32_t kBorder = 1;
// The text starts this far inside the panel's left edge, and keeps as much
// to the right.
constexpr std::int32_t kTextInset = 2;
constexpr std::uint32_t kButtonLeftMiddle = FontQuad2::kLeft | FontQuad2::kMiddle;

} // namespace

std::int32_t MenuButtonText::panelWidthFor(std::int32_t textWidth, std::int32_t maximumWidth) {
    return std::min((textWidth + 5) & ~1, maximumWidth);
}

MenuButtonText::MenuButtonText(VString caption, std::int32_t maximumWidth) : MenuItem(0.0f, 0.0f, 0.0f) {
    VEK_ASSERT(game->fontTiny != nullptr);
    label = new TextLabel(0.0f, 0.0f, 0.0f, game->fontTiny, kWhite, kButtonLeftMiddle, caption);
    label->rebuild();
    const std::int32_t w = panelWidthFor(label->width, maximumWidth);
    setPanel(w, kHeight, kSimplePanel, kBorder);
    label->position = Vec3f{float(kTextInset - w / 2), 0.0f, 0.0f};
    label->updateTransform();
    // A longer text is squeezed sideways only, never shrunk as a whole.
    label->maxWidth = w - 2 * kTextInset;
    label->bKeepAspect = 0;
    label->bDirty = 1;
    contentLayer.addChild(label);
}

MenuButtonText::~MenuButtonText() = default;
