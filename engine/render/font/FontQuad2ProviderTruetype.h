#pragma once
// The glyph provider that draws from a TrueType font file held in memory,
// through FreeType: every code point the file maps is drawn (with the optional
// outline, gamma-corrected coverage and the shading effect); all others are
// declined for the next provider. One FreeType library serves all instances
// and is released with the last one.

#include <cstdint>

#include "engine/core/VString.h"
#include "engine/render/font/FontQuad2Provider.h"

class MemoryFile;
struct FT_FaceRec_;
struct FT_LibraryRec_;

class FontQuad2ProviderTruetype : public FontQuad2Provider {
public:
    // The file's bytes are read in place: it must stay loaded while the
    // provider exists. fontPixelSize is in output units.
    FontQuad2ProviderTruetype(std::int32_t radius, std::int32_t style, std::int32_t extraAdvance,
                              std::uint8_t bShading, const MemoryFile* fileTTF, std::int32_t fontPixelSize,
                              float scaleX, float scaleY);
    ~FontQuad2ProviderTruetype() override;

    bool rasteriseGlyph(std::uint32_t c, FontQuad2Glyph& entry, FontQuad2GlyphCache* cache, VColor fillColor,
                        VColor outlineColor) override;

    // "FT_Err_" and the error's name; an unknown code is fatal.
    static VString freeTypeErrorName(std::int32_t error);

    FT_FaceRec_* face = nullptr;
    std::uint8_t gammaTable[256] = {};

    // Shared by all instances.
    static FT_LibraryRec_* library;
    static std::int32_t libraryRefCount;

private:
    // Closes the face and gives back this instance's hold on the library.
    void release();
    void fill(MemoryImageFile& page, std::int32_t left, std::int32_t top, VColor fillColor) const;
    void outline(MemoryImageFile& page, std::int32_t left, std::int32_t top, VColor outlineColor) const;
    static void hardenEdges(MemoryImageFile& page, const IntRect& rect);
};
