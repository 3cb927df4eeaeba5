/*
 * Serves glyphs by copying ready-made pictures from an atlas. The constructor checks the charmap
 * against the atlas and keeps a pointer into its bytes; rasteriseGlyph then searches those code
 * points and uses the position found as the skin's index. The outline is drawn first, the picture
 * is blended over it, and the finished area is uploaded.
 */
#include "engine/render/font/FontQuad2ProviderTexture.h"

#include "engine/core/FatalError.h"
#include "engine/core/Vek.h"
#include "engine/platform/MemoryFile.h"
#include "engine/platform/MemoryImageFile.h"
#include "engine/render/Quad.h"
#include "engine/render/Texture.h"
#include "engine/render/font/FontQuad2GlyphCache.h"

namespace {

// Joins single bytes, so neither the alignment of p nor the machine's byte order matters.
std::uint32_t readU32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

constexpr std::int32_t kCharmapHeaderSize = 8;

} // namespace

FontQuad2ProviderTexture::FontQuad2ProviderTexture(std::int32_t radius, std::int32_t style, Texture* atlasTexture,
                                                   MemoryFile* charmap)
    : FontQuad2Provider(radius, style, 1, 0), pAtlasTexture(atlasTexture) {
    VEK_ASSERT(pAtlasTexture != nullptr && charmap != nullptr);
    // Loading comes first because the checks below and pCharMapCodes rely on the block's bytes
    // being in memory.
    charmap->load();
    const ByteBlock& block = charmap->block;
    VEK_ASSERT(block.pData != nullptr && block.size >= kCharmapHeaderSize);
    VEK_ASSERT(readU32(block.pData) == 1);
    const std::uint32_t count = readU32(block.pData + 4);
    pCharMapCodes = block.pData + kCharmapHeaderSize;
    // Three codes need exactly 20 bytes. The 64-bit product matters: a count of 0x40000000 would
    // wrap to 0 in 32 bits and let an 8-byte file pass.
    VEK_ASSERT(std::uint64_t(block.size) == kCharmapHeaderSize + 4 * std::uint64_t(count));
    // One code per skin keeps each index from skinIndexOf inside the skins array.
    VEK_ASSERT(std::uint64_t(count) == pAtlasTexture->skins.size());
    codeCount = static_cast<std::int32_t>(count);
}

FontQuad2ProviderTexture::~FontQuad2ProviderTexture() = default;

std::int32_t FontQuad2ProviderTexture::skinIndexOf(std::uint32_t c) const {
    for (std::int32_t i = 0; i < codeCount; ++i) {
        if (readU32(pCharMapCodes + 4 * i) == c)
            return i;
    }
    return -1;
}

bool FontQuad2ProviderTexture::rasteriseGlyph(std::uint32_t c, FontQuad2Glyph& entry, FontQuad2GlyphCache* cache,
                                              VColor fillColor, VColor outlineColor) {
    const std::int32_t index = skinIndexOf(c);
    // Declining before addGlyph means that an unmapped code point takes no room on a page.
    if (index < 0)
        return false;
    auto* skin = dynamic_cast<Quad*>(pAtlasTexture->skins[std::size_t(index)]);
    VEK_ASSERT(skin != nullptr);
    const IntRect source = skin->pixelRect;
    const std::int32_t w = source.width(), h = source.height();
    VEK_ASSERT(cache != nullptr);
    const MemoryImageFile& atlas = *pAtlasTexture->getImage();
    // The loops below read atlas rows through raw pointers, so the picture must lie wholly inside
    // the image.
    VEK_ASSERT(source.left >= 0 && source.top >= 0 && w >= 0 && h >= 0 && source.right <= atlas.width &&
               source.bottom <= atlas.height);

    const std::int32_t r = outlineRadius;
    Quad* q = cache->addGlyph(w + 2 * r, h + 2 * r);
    MemoryImageFile& page = *q->texture->getImage();
    const std::int32_t L = q->pixelRect.left, T = q->pixelRect.top;
    if (r > 0) {
        for (std::int32_t y = 0; y < h; ++y) {
            const std::uint32_t* row = atlas.row(source.top + y) + source.left;
            for (std::int32_t x = 0; x < w; ++x) {
                if ((row[x] >> 24) != 0)
                    spreadOutline(page, L + x, T + y, row[x] >> 24, outlineColor);
            }
        }
    }
    if (fillColor.a != 0) {
        // The pictures keep their own colours; the fill colour only switches
        // them on.
        for (std::int32_t y = 0; y < h; ++y) {
            const std::uint32_t* row = atlas.row(source.top + y) + source.left;
            std::uint32_t* target = page.row(T + r + y) + L + r;
            for (std::int32_t x = 0; x < w; ++x)
                target[x] = blendArgbOver(target[x], row[x]);
        }
    }
    q->texture->uploadRect(page, &q->pixelRect);
    q->origin = skin->origin;
    // The outline radius counts towards the advance only when the fill is drawn: w = 20, r = 2 and
    // a font scale of 2 give 11 units with fill and 10 without, before extraAdvance.
    const std::int32_t m = fillColor.a != 0 ? r : 0;
    entry.advance = (m + w) / vek->hq2x_font + extraAdvance;
    entry.skin = q;
    return true;
}
