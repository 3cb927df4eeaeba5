#pragma once
// The glyph provider of the system font: draws any code point with the
// platform's text functions (white on black into a bitmap, whose brightness is
// the coverage) and never declines, so it ends the list of every game font and
// alone serves the engine's own font.

#include <cstdint>

#include "engine/core/VString.h"
#include "engine/render/font/FontQuad2Provider.h"
#include "host/gdi/GdiTypes.h"

class FontQuad2ProviderGDI : public FontQuad2Provider {
public:
    // fontPixelSize in output units; faceName shorter than 31 code points.
    FontQuad2ProviderGDI(std::int32_t radius, std::int32_t style, std::int32_t extraAdvance, std::uint8_t bShading,
                         std::int32_t fontPixelSize, const VString& faceName);
    ~FontQuad2ProviderGDI() override;

    bool rasteriseGlyph(std::uint32_t c, FontQuad2Glyph& entry, FontQuad2GlyphCache* cache, VColor fillColor,
                        VColor outlineColor) override;

    std::int32_t fontAscent = 0;
    host::HDC hDeviceContext = nullptr;
    host::HFONT hFontHandle = nullptr;
};
