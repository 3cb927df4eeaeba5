#pragma once
// The glyph provider of pre-drawn glyph pictures: an atlas texture whose skins
// are the pictures and a charmap file naming the code point of each skin
// (little-endian u32 words: version 1, count n, then n code points). Mapped
// code points are copied unscaled, with the optional outline, onto a glyph
// page; all others are declined.

#include <cstdint>

#include "engine/render/font/FontQuad2Provider.h"

class MemoryFile;
class Texture;

class FontQuad2ProviderTexture : public FontQuad2Provider {
public:
    // The charmap must describe exactly the atlas's skins; any other charmap is
    // an assertion failure. Both stay with the resource manager; the charmap
    // is read in place and must stay loaded.
    FontQuad2ProviderTexture(std::int32_t radius, std::int32_t style, Texture* atlasTexture, MemoryFile* charmap);
    ~FontQuad2ProviderTexture() override;

    bool rasteriseGlyph(std::uint32_t c, FontQuad2Glyph& entry, FontQuad2GlyphCache* cache, VColor fillColor,
                        VColor outlineColor) override;

    // The skin index of the first charmap entry of c, or -1.
    std::int32_t skinIndexOf(std::uint32_t c) const;

    Texture* pAtlasTexture = nullptr;
    // The code point words inside the charmap's bytes.
    const std::uint8_t* pCharMapCodes = nullptr;

private:
    std::int32_t codeCount = 0;
};
