/*
 * Turns resource names into typed pointers for the GUI. Each lookup goes through required(), which
 * finds the resource and checks its real type, so callers get a non-null pointer of the type they
 * asked for or a failed assertion.
 */
#include "engine/render/gui/GuiResources.h"

#include "engine/core/FatalError.h"
#include "engine/core/Vek.h"
#include "engine/platform/ResourceManager.h"
#include "engine/platform/Sound.h"
#include "engine/render/Quad.h"
#include "engine/render/Skin.h"
#include "engine/render/Texture.h"
#include "engine/render/font/FontQuad2.h"

namespace {

// The resource, which must be of type T: a name bound to something else is a
// broken manifest, reported rather than misused.
template <class T>
T* required(const VString& name) {
    auto* resource = dynamic_cast<T*>(vek->resourceManager->find(name, true));
    VEK_ASSERT(resource != nullptr);
    return resource;
}

} // namespace

FontQuad2* requiredFont(const VString& name) { return required<FontQuad2>(name); }

Skin* requiredSkin(const VString& name) { return required<Skin>(name); }

Texture* requiredTexture(const VString& name) { return required<Texture>(name); }

Sound* requiredSound(const VString& name) { return required<Sound>(name); }

Quad* requiredAtlasFrame(const VString& imageName, std::int32_t index) {
    Texture* texture = requiredTexture(imageName);
    // Checked while still signed: -1 cast to std::size_t would become a huge index. With three
    // skins, 0 to 2 pass.
    VEK_ASSERT(index >= 0 && index < static_cast<std::int32_t>(texture->skins.size()));
    auto* quad = dynamic_cast<Quad*>(texture->skins[static_cast<std::size_t>(index)]);
    VEK_ASSERT(quad != nullptr);
    return quad;
}

void playSoundNamed(const VString& name) { requiredSound(name)->play(); }
