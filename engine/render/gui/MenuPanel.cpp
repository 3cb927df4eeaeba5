/*
 * Builds a panel's nine-slice skin from its size, type and border fields. The border style and
 * size choose an atlas image and its orientation, the panel type chooses the image's name, and
 * rebuildSkin cuts the result into a grid with a fixed frame. Changed fields have no effect on the
 * skin until rebuildSkin runs again.
 */
#include "engine/render/gui/MenuPanel.h"

#include "engine/core/FatalError.h"
#include "engine/render/Quad.h"
#include "engine/render/gui/GuiResources.h"
#include "engine/render/gui/MenuPanelSkin.h"

namespace {

struct BorderChoice {
    std::int32_t atlasIndex;
    bool flipU;
    bool flipV;
    bool rotate;
};

// Styles 2-5 and 6-9 show one atlas skin each in four orientations; unknown
// styles fall back to the plain bordered skin of style 1.
BorderChoice borderChoice(std::int32_t style, std::int32_t b) {
    switch (style) {
    case 0: return {0, false, false, false};
    case 1: return {b, false, false, false};
    case 2: return {b + 8, true, false, false};
    case 3: return {b + 8, false, false, false};
    case 4: return {b + 8, true, false, true};
    case 5: return {b + 8, false, true, false};
    case 6: return {b + 4, false, false, true};
    case 7: return {b + 4, false, true, true};
    case 8: return {b + 4, false, false, false};
    case 9: return {b + 4, false, true, false};
    default: return {b, false, false, false};
    }
}

// An unknown type has no fallback, unlike an unknown border style: it ends in errorFailed.
const char32_t* panelImageName(std::int32_t panelType) {
    switch (panelType) {
    case 0: return U"ui-panel-simple";
    case 1: return U"ui-panel-filled";
    case 2: return U"ui-panel-outline";
    case 3: return U"ui-panel-translucent";
    default: errorFailed(U"Uknown panel type.", U"???", U"MenuPanel", 107, kErrorTemplate);
    }
}

} // namespace

MenuPanel::MenuPanel() { selectable = 1; }

MenuPanel::~MenuPanel() = default;

void MenuPanel::rebuildSkin() {
    if (pSkin != nullptr) {
        delete pSkin;
        pSkin = nullptr;
    }
    const BorderChoice choice = borderChoice(borderStyle, borderSize);
    // With borderSize 3 the frame is 9 units wide, so a panel needs at least 18 units each way to
    // keep its inner grid lines from crossing.
    const std::int32_t c = 2 * borderSize + 3;
    Quad* src = requiredAtlasFrame(panelImageName(panelType), choice.atlasIndex);
    ownsSkin = 1;
    auto* skin = new MenuPanelSkin(c, c, c, c);
    skin->setGrid(4, 4);
    const float cf = static_cast<float>(c);
    // The frame takes c texels from each edge of the image: with c = 9 and a source 36 wide, the
    // cuts fall at 0.25 and 0.75.
    skin->columnFractions[1] = cf / src->width;
    skin->columnFractions[2] = 1.0f - cf / src->width;
    skin->rowFractions[1] = cf / src->height;
    skin->rowFractions[2] = 1.0f - cf / src->height;
    skin->setImage(*src, choice.flipU, choice.flipV, choice.rotate);
    skin->setSize(static_cast<float>(width), static_cast<float>(height));
    // The frame is c units wide on every side, whatever the panel's size.
    for (std::int32_t j = 0; j < 4; ++j) {
        // The inner lines are measured from the outer ones, so this has to follow setSize.
        skin->vertexAt(j, 1).x = skin->vertexAt(j, 0).x + cf;
        skin->vertexAt(j, 2).x = skin->vertexAt(j, 3).x - cf;
    }
    for (std::int32_t i = 0; i < 4; ++i) {
        skin->vertexAt(1, i).y = skin->vertexAt(0, i).y - cf;
        skin->vertexAt(2, i).y = skin->vertexAt(3, i).y + cf;
    }
    skin->translate(-static_cast<float>(width) / 2.0f, 0.0f, 0.0f);
    skin->vertexBuffer.dirty = true;
    pSkin = skin;
    updateTransform();
}
