/*
 * Packs glyph rectangles into square texture pages, left to right in shelves. addGlyph() moves a
 * pen along the current shelf, wraps to a new shelf and then to a new page when space runs out,
 * and hands out a quad over the reserved area. The quads are kept with their page, so destroying
 * the pages ends the life of every quad handed out.
 */
#include "engine/render/font/FontQuad2GlyphCache.h"

#include <algorithm>

#include "engine/core/FatalError.h"
#include "engine/core/Format.h"
#include "engine/core/VColor.h"
#include "engine/core/Vek.h"
#include "engine/platform/MemoryImageFile.h"
#include "engine/render/Quad.h"
#include "engine/render/Texture.h"

FontQuad2GlyphCache::FontQuad2GlyphCache(std::int32_t size, const VString& fontName, std::uint8_t clearToWhite)
    : pageSize(size), name(fontName), bClearToWhite(clearToWhite) {}

FontQuad2GlyphCache::~FontQuad2GlyphCache() { destroyPages(); }

Texture* FontQuad2GlyphCache::currentPage() const {
    return pages.lastChild ? static_cast<Texture*>(pages.lastChild) : nullptr;
}

// Leaves the pen where it was: the caller has to reset it for the new page.
Texture* FontQuad2GlyphCache::newPage() {
    const std::int32_t f = vek->hq2x_font;
    const std::uint32_t kind = pageSize > 256 * f ? (Texture::kKeepImage | Texture::kLargeLimit) : Texture::kKeepImage;
    auto* page = new Texture(pageSize, pageSize, f, kind);
    page->name = format(U"GlyphCacheTex^[^]", name, pages.childCount);
    pages.addChild(page);
    MemoryImageFile* image = page->getImage();
    image->fillRect(nullptr, bClearToWhite ? VColor{255, 255, 255, 0} : VColor{0, 0, 0, 0});
    page->uploadRect(*image);
    return page;
}

Quad* FontQuad2GlyphCache::addGlyph(std::int32_t w, std::int32_t h) {
    const std::int32_t p = vek->hq2x_font;
    if (!currentPage()) {
        newPage();
        penX = penY = shelfBottom = 0;
    }
    const std::int32_t limit = pageSize - p;
    VEK_ASSERT(w < limit);
    VEK_ASSERT(h < limit);
    // With p = 2 and pageSize 512 the limit is 510: at penX 408 a glyph 100 wide still fits, and
    // the pen moves to 510, so the next one wraps.
    if (penX + w >= limit) {
        penX = 0;
        penY = shelfBottom;
    }
    // Tested after the wrap, because wrapping lowers the glyph to the next shelf.
    if (h + p + penY >= limit) {
        newPage();
        penX = penY = shelfBottom = 0;
    }
    Texture* page = currentPage();
    auto* quad = new Quad();
    quad->texture = page;
    quad->sizeFromTexture();
    quad->setPixelRect(IntRect(penX, penY, penX + w, penY + h));
    page->skins.push_back(quad);
    penX += w + p;
    // The tallest glyph of a shelf decides where the next shelf begins.
    shelfBottom = std::max(shelfBottom, penY + h + p);
    return quad;
}

void FontQuad2GlyphCache::destroyPages() {
    // Relies on a deleted page unlinking itself from the list; otherwise the loop would not end.
    while (pages.lastChild)
        delete static_cast<Texture*>(pages.lastChild);
    penX = penY = shelfBottom = 0;
}

void FontQuad2GlyphCache::presentationChanged(std::int32_t from, std::int32_t to) {
    if (from == 2 && to == 1)
        destroyPages();
}

void FontQuad2GlyphCache::purge() { destroyPages(); }
