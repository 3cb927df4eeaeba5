/*
 * Supplies the minimal theme's fixed layout values and gives a target its texture, looked up by
 * name in the resource manager.
 */
#include "engine/render/gui/GUIthemeMinimal.h"

#include "engine/core/FatalError.h"
#include "engine/core/Vek.h"
#include "engine/platform/ResourceManager.h"
#include "engine/render/Texture.h"
#include "engine/render/gui/GUIthemeTarget.h"

GUIthemeMinimal::GUIthemeMinimal(FontQuad2* font) : GUItheme(10, 1, 0, 3, font) {}

GUIthemeMinimal::~GUIthemeMinimal() = default;

void GUIthemeMinimal::makeSkin(GUIthemeTarget& target, std::int32_t style) {
    if (style < 0 || style > 11)
        errorFailed(U"Unhandled style", U"???", U"GUIthemeMinimal", 44, kErrorTemplate);
    // Returns before the lookup, so the target keeps whatever texture it has.
    if (style == 0)
        return;
    const char32_t* name = style == 1 ? U"gui-invisible" : U"gui-minimal-generic";
    auto* texture = dynamic_cast<Texture*>(vek->resourceManager->find(name, true));
    VEK_ASSERT(texture != nullptr);
    target.setThemeTexture(texture);
}
