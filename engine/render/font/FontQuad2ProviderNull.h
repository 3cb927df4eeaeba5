#pragma once
// The last provider of every font: answers any code point with an 8 x 8
// checkerboard box standing on the baseline, so that a font always has a glyph
// to show.

#include "engine/render/font/FontQuad2Provider.h"

class FontQuad2ProviderNull : public FontQuad2Provider {
public:
    FontQuad2ProviderNull();
    ~FontQuad2ProviderNull() override;

    bool rasteriseGlyph(std::uint32_t c, FontQuad2Glyph& entry, FontQuad2GlyphCache* cache, VColor fillColor,
                        VColor outlineColor) override;
};
