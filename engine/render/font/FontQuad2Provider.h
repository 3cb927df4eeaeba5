#pragma once
// Base of a font's glyph providers. A provider rasterises a code point onto a
// glyph page or declines it, and the font then tries the next one. Shared by
// all providers: the kernel that grows a glyph's coverage into an outline, the
// extra advance applied to each glyph, and the shading effect.

#include <cstdint>
#include <memory>

#include "engine/core/IntRect.h"
#include "engine/core/VColor.h"
#include "engine/core/VekBase.h"
#include "engine/render/font/FontQuad2Glyph.h"

class FontQuad2GlyphCache;
class MemoryImageFile;

class FontQuad2Provider : public VekBase {
public:
    // radius in output units (the kernel's radius is radius x hq2x_font page
    // pixels); style 1 disc, 2 soft, ignored for radius 0.
    FontQuad2Provider(std::int32_t radius, std::int32_t style, std::int32_t extraAdvance, std::uint8_t bShading);
    ~FontQuad2Provider() override;

    // Draws c onto a page of the cache and fills the entry, or returns false
    // and leaves the entry untouched.
    virtual bool rasteriseGlyph(std::uint32_t c, FontQuad2Glyph& entry, FontQuad2GlyphCache* cache,
                                VColor fillColor, VColor outlineColor) = 0;

    // Paints the grey gradient of the shading effect one output unit below the
    // covered pixels of rect.
    void applyShading(MemoryImageFile& image, const IntRect& rect) const;

    // Weight of kernel row j, column i (0..255).
    std::int32_t kernelAt(std::int32_t i, std::int32_t j) const { return pOutlineKernel[j * kernelSize + i]; }

    std::int32_t outlineRadius = 0;
    std::int32_t kernelSize = 0;
    std::unique_ptr<std::int32_t[]> pOutlineKernel;
    std::int32_t extraAdvance = 0;
    std::uint8_t bShading = 0;

protected:
    // Spreads one covered source pixel of coverage v into the outline: every
    // page pixel under the kernel placed with its top-left corner at (x, y)
    // gains alpha and takes the outline colour.
    void spreadOutline(MemoryImageFile& page, std::int32_t x, std::int32_t y, std::uint32_t v,
                       VColor outlineColor) const;

private:
    void buildKernel(std::int32_t style);
};
