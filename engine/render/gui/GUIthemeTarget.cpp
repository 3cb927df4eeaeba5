/*
 * Cuts three nine-slice skins out of one theme texture and owns them until the next texture or the
 * destructor. The insets are read while each skin is built, so setInsets() has to come before
 * setThemeTexture(); a later change leaves the existing skins as they are.
 */
#include "engine/render/gui/GUIthemeTarget.h"

#include "engine/core/FatalError.h"
#include "engine/render/NineSlicePanelSkin.h"
#include "engine/render/Quad.h"
#include "engine/render/Texture.h"

GUIthemeTarget::~GUIthemeTarget() { destroySkins(); }

void GUIthemeTarget::setInsets(std::int32_t left, std::int32_t top, std::int32_t bottom, std::int32_t right) {
    insetLeft = left;
    insetTop = top;
    insetBottom = bottom;
    insetRight = right;
}

void GUIthemeTarget::setThemeTexture(Texture* texture) {
    VEK_ASSERT(texture != nullptr);
    destroySkins();
    firstSkin = panelOn(texture, 1);
    secondSkin = panelOn(texture, 2);
    thirdSkin = panelOn(texture, 0);
}

NineSlicePanelSkin* GUIthemeTarget::panelOn(Texture* texture, std::size_t atlasSkin) const {
    // A theme texture without the three atlas regions is a data fault; it
    // must not read past the skin list.
    VEK_ASSERT(atlasSkin < texture->skins.size());
    auto* source = dynamic_cast<Quad*>(texture->skins[atlasSkin]);
    VEK_ASSERT(source != nullptr);
    auto* panel = new NineSlicePanelSkin(source);
    panel->setBorders(insetLeft, insetTop, insetBottom, insetRight);
    return panel;
}

void GUIthemeTarget::destroySkins() {
    // Nulling each slot lets this run again, from setThemeTexture() and then the destructor,
    // without deleting a skin twice.
    for (NineSlicePanelSkin** slot : {&firstSkin, &secondSkin, &thirdSkin}) {
        if (*slot != nullptr)
            delete *slot;
        *slot = nullptr;
    }
}
