/*
 * Dresses a target by using the style number to pick a texture name from a table, with extra
 * adjustments for the tab styles and the thick frame.
 */
#include "engine/render/gui/GUIthemeStandard.h"

#include "engine/core/FatalError.h"
#include "engine/core/Vek.h"
#include "engine/platform/ResourceManager.h"
#include "engine/render/Texture.h"
#include "engine/render/gui/GUIthemeTarget.h"

namespace {

// By style, 1 to 11.
constexpr const char32_t* kTextures[] = {U"gui-invisible",
                                         U"gui-standard-generic",
                                         U"gui-standard-thickframe",
                                         U"gui-standard-thinframe",
                                         U"gui-standard-groove",
                                         U"gui-standard-panel-bevelinner",
                                         U"gui-standard-editbox",
                                         U"gui-standard-button",
                                         U"gui-standard-button-nogroove",
                                         U"gui-standard-tab",
                                         U"gui-standard-tab-selected"};

constexpr std::int32_t kThickFrameStyle = 3;

} // namespace

GUIthemeStandard::GUIthemeStandard(FontQuad2* font) : GUItheme(20, 3, 1, 5, font) {}

GUIthemeStandard::~GUIthemeStandard() = default;

void GUIthemeStandard::makeSkin(GUIthemeTarget& target, std::int32_t style) {
    if (style < 0 || style > 11)
        errorFailed(U"Unhandled style", U"???", U"GUIthemeStandard", 64, kErrorTemplate);
    if (style == 0)
        return;
    // Styles 10 and 11 are the last two table entries; for the others the target's insets are not
    // touched.
    if (style >= 10)
        target.setInsets(10, 5, 5, 10); // tabs
    // The table starts at style 1, so style 8 reads entry 7, gui-standard-button. Style 0 must
    // have returned by now, or the index would be -1.
    auto* texture = dynamic_cast<Texture*>(vek->resourceManager->find(kTextures[style - 1], true));
    VEK_ASSERT(texture != nullptr);
    target.setThemeTexture(texture);
    if (style == kThickFrameStyle)
        frameWeight = 2;
}
