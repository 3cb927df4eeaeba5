#include "game/Loader.h"

#include "engine/core/FatalError.h"
#include "engine/core/Format.h"
#include "engine/core/Vek.h"
#include "engine/platform/FileManager.h"
#include "engine/platform/MemoryFile.h"
#include "engine/platform/ResourceManager.h"
#include "engine/render/Skin.h"
#include "engine/render/Texture.h"
#include "game/GameBase.h"

namespace {

// Texture flags of font pages; the charmap may come from the override folder.
constexpr std::uint32_t kFontPageTextureFlags = 14;
constexpr std::uint32_t kCharmapFileFlags = MemoryFile::kOverride;
// Where a font without its first page is reported.
constexpr int kMissingFirstPageLine = 350;

// In archive mode a page exists when the archive holds it; otherwise when the
// loose file (or its override) is there.
bool fontPageExists(const VString& path) {
    FileManager* files = vek->fileManager;
    if (files != nullptr && files->readsArchives()) {
        return files->hasWadEntry(path);
    }
    return FileManager::exists(path, true);
}

} // namespace

void addResource(const VString& name, VekBase* resource) {
    game->resourceOwner->appendChild(resource);
    vek->resourceManager->add(name, resource);
}

void addAtlasResource(const VString& name, Texture* texture) {
    addResource(name, texture);
    for (std::size_t i = 0; i < texture->skins.size(); ++i) {
        vek->resourceManager->add(format(U"^:^", name, static_cast<std::int32_t>(i)), texture->skins[i]);
    }
}

void loadFontPages(const VString& resourceName, const VString& folderPrefix, const VString& fileBase) {
    for (std::int32_t page = 1;; ++page) {
        const VString path = format(U"^gfx/font/^-^.tga", folderPrefix, fileBase, page);
        if (!fontPageExists(path)) {
            if (page > 1) {
                return;
            }
            assertFailed(U"Assertion failed.", U"???", U"???", U"Loader", kMissingFirstPageLine, kAssertionTemplate);
        }
        const VString pageName = format(U"^^", resourceName, page);
        addResource(pageName, new Texture(path, vek->hq2x_font, kFontPageTextureFlags));
        addResource(pageName + U".charmap", new MemoryFile(path + U".charmap", kCharmapFileFlags));
    }
}
