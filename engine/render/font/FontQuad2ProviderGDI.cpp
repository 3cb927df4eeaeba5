/*
 * Rasterises glyphs with GDI: each one is drawn white on black into a temporary bitmap, whose
 * pixels then serve as coverage. The constructor sets up one device context with the font, which
 * every call reuses. From the coverage come first the outline and then the fill on a glyph page,
 * followed by the upload and the metrics. No code point is declined, so providers added after this
 * one are not asked.
 */
#include "engine/render/font/FontQuad2ProviderGDI.h"

#include <algorithm>

#include "engine/core/FatalError.h"
#include "engine/core/Vek.h"
#include "engine/platform/MemoryImageFile.h"
#include "engine/render/Quad.h"
#include "engine/render/Texture.h"
#include "engine/render/font/FontQuad2GlyphCache.h"
#include "host/gdi/GdiText.h"

FontQuad2ProviderGDI::FontQuad2ProviderGDI(std::int32_t radius, std::int32_t style, std::int32_t extra,
                                           std::uint8_t shading, std::int32_t fontPixelSize, const VString& faceName)
    : FontQuad2Provider(radius, style, extra, shading) {
    host::LOGFONTW logFont;
    // Scaled to page pixels, so glyphs are rasterised at the resolution of the page rather than
    // enlarged.
    logFont.lfHeight = fontPixelSize * vek->hq2x_font;
    logFont.lfWeight = host::FW_NORMAL;
    logFont.lfCharSet = host::DEFAULT_CHARSET;
    logFont.lfQuality = host::DEFAULT_QUALITY;
    VEK_ASSERT(faceName.size() < 31);
    const std::u16string wide = toWString(faceName);
    // Characters above U+FFFF take two units: the name must still leave room
    // for the terminating zero.
    VEK_ASSERT(wide.size() < std::size_t(host::LF_FACESIZE));
    std::copy(wide.begin(), wide.end(), logFont.lfFaceName);
    hFontHandle = host::CreateFontIndirectW(&logFont);
    VEK_ASSERT(hFontHandle != nullptr);
    hDeviceContext = host::CreateCompatibleDC(nullptr);
    VEK_ASSERT(hDeviceContext != nullptr);
    host::SetMapMode(hDeviceContext, host::MM_TEXT);
    // The font has to be selected before the metrics are read, as they describe the context's
    // current font.
    host::SelectObject(hDeviceContext, hFontHandle);
    host::SetBkMode(hDeviceContext, host::OPAQUE);
    host::SetBkColor(hDeviceContext, host::RGB(0, 0, 0));
    host::SetTextAlign(hDeviceContext, host::TA_LEFT | host::TA_TOP | host::TA_NOUPDATECP);
    host::SetTextColor(hDeviceContext, host::RGB(255, 255, 255));
    host::TEXTMETRICW metrics;
    host::GetTextMetricsW(hDeviceContext, &metrics);
    fontAscent = metrics.tmAscent;
}

FontQuad2ProviderGDI::~FontQuad2ProviderGDI() {
    // The context goes first, because a font should not be deleted while it is selected into one.
    host::DeleteDC(hDeviceContext);
    host::DeleteObject(hFontHandle);
}

bool FontQuad2ProviderGDI::rasteriseGlyph(std::uint32_t c, FontQuad2Glyph& entry, FontQuad2GlyphCache* cache,
                                          VColor fillColor, VColor outlineColor) {
    // A code point above U+FFFF becomes two UTF-16 units, so the calls below take the unit count
    // and not 1.
    const std::u16string text = toWString(VString(1, char32_t(c)));
    const int units = static_cast<int>(text.size());
    host::SIZE cell;
    host::GetTextExtentPoint32W(hDeviceContext, text.data(), units, &cell);
    const std::int32_t w = cell.cx, h = cell.cy;

    host::BITMAPINFO info;
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = w;
    // A negative height makes the bitmap top-down, so that pixel row 0 is the top row, as on the
    // page.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = host::BI_RGB;
    void* bits = nullptr;
    host::HBITMAP bitmap = host::CreateDIBSection(hDeviceContext, &info, host::DIB_RGB_COLORS, &bits, nullptr, 0);
    // The bitmap lives for this call only, also when a check below fails.
    struct SelectedBitmap {
        host::HDC dc;
        host::HBITMAP bitmap;
        host::HGDIOBJ previous;
        ~SelectedBitmap() {
            // GDI cannot delete a bitmap that is still selected, so the previous one is put back
            // first.
            host::SelectObject(dc, previous);
            host::DeleteObject(bitmap);
        }
    } selected{hDeviceContext, bitmap, host::SelectObject(hDeviceContext, bitmap)};
    host::TextOutW(hDeviceContext, 0, 0, text.data(), units);
    const auto* pixels = static_cast<const std::uint32_t*>(bits);

    VEK_ASSERT(cache != nullptr);
    const std::int32_t f = vek->hq2x_font;
    const std::int32_t r = outlineRadius;
    // Leaves r page pixels on each side for the outline. A kernel is 2 * r + 1 wide, so one placed
    // at the last source column, w - 1, ends exactly at the reserved edge.
    Quad* q = cache->addGlyph(w + 2 * r, h + 2 * r);
    MemoryImageFile& page = *q->texture->getImage();
    const std::int32_t L = q->pixelRect.left, T = q->pixelRect.top;
    const bool drawn = pixels != nullptr && w > 0 && h > 0;
    // The outline comes before the fill, which is blended over it. A kernel whose corner is at (x,
    // y) has its centre at (x + r, y + r), right where the fill puts the same source pixel.
    if (drawn && r > 0) {
        for (std::int32_t y = 0; y < h; ++y)
            for (std::int32_t x = 0; x < w; ++x)
                if (const std::uint32_t p = pixels[std::size_t(y) * w + x]; p != 0)
                    spreadOutline(page, L + x, T + y, p & 0xFF, outlineColor);
    }
    // A fill alpha of 0 leaves only the outline. Other alpha values do not weaken the fill, since
    // the coverage alone becomes its alpha.
    if (fillColor.a != 0) {
        if (drawn) {
            const std::uint32_t rgb =
                std::uint32_t(fillColor.r) | (std::uint32_t(fillColor.g) << 8) | (std::uint32_t(fillColor.b) << 16);
            for (std::int32_t y = 0; y < h; ++y) {
                std::uint32_t* target = page.row(T + r + y) + L + r;
                // The text is white on black, so the low byte can stand for the coverage.
                for (std::int32_t x = 0; x < w; ++x)
                    if (const std::uint32_t p = pixels[std::size_t(y) * w + x]; p != 0)
                        target[x] = blendArgbOver(target[x], rgb | ((p & 0xFF) << 24));
            }
        }
        if (bShading) {
            // Shading replaces colours across the whole rectangle and would wipe out those of an
            // outline.
            VEK_ASSERT(r == 0);
            applyShading(page, q->pixelRect);
        }
    }
    q->texture->uploadRect(page, &q->pixelRect);

    const float ff = float(f);
    // The r / f terms move the quad left and up by the outline's width, so the cell itself still
    // starts at the pen and its baseline, fontAscent below the cell's top, stays on the text's
    // baseline.
    q->origin = Vec3f{q->centre.x - q->width / 2 + float(r) / ff,
                      q->height / 2 + q->centre.y - float(fontAscent + r) / ff, q->centre.z};
    const std::int32_t m = fillColor.a != 0 ? r : 0;
    // At factor 2 the width is rounded up to whole output units: w = 13 and m = 2 give 16, an
    // advance of 8 before extraAdvance. Other factors drop the remainder in the division below.
    const std::int32_t n = f == 2 ? (w + 1 + m) / 2 * 2 : w + m;
    entry.advance = n / f + extraAdvance;
    entry.skin = q;
    return true;
}
