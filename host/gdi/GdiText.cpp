/*
 * Draws and measures text in software: FreeType renders each glyph and its coverage is blended
 * into a 32-bit bitmap held in memory. A font and a bitmap are created first and selected into a
 * device context, which keeps plain pointers to them along with the colours and background mode
 * that drawing reads. Measuring and drawing walk the string the same way, one code point at a time
 * with the font's own load flags, so the widths they arrive at agree. Live fonts share one
 * FreeType library, started with the first font and shut down with the last.
 */
#include "host/gdi/GdiText.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

namespace host {

// Joined directly to the file name, so the folder must end in a slash. It is read at each font
// creation, and fonts already made keep their face.
const char* gdiFontFolder = "/usr/share/fonts/truetype/dejavu/";

// The kind tag is what tells handles apart at run time, since they share one pointer type. The
// virtual destructor lets DeleteObject free a font or bitmap through this base.
struct GdiObject {
    enum Kind { kFont, kBitmap, kDc };
    explicit GdiObject(Kind k) : kind(k) {}
    virtual ~GdiObject() = default;
    Kind kind;
};

namespace {

FT_Library sharedLibrary = nullptr;
// Counts live FontObjects; sharedLibrary is valid exactly while this is above zero.
int fontCount = 0;

struct FontObject : GdiObject {
    FontObject() : GdiObject(kFont) {}
    ~FontObject() override {
        if (face)
            FT_Done_Face(face);
        // The face must go before the library that owns it. Fonts abandoned halfway through
        // creation also pass through here, so the count stays right on failure.
        if (--fontCount == 0) {
            FT_Done_FreeType(sharedLibrary);
            sharedLibrary = nullptr;
        }
    }
    FT_Face face = nullptr;
    LOGFONTW logFont;
    LONG ascent = 0, descent = 0;
    FT_Int32 loadFlags = FT_LOAD_DEFAULT;
};

struct BitmapObject : GdiObject {
    // Sides are raised to at least 1 for the allocation only, so an empty bitmap still has a valid
    // pixel pointer while its width and height stay zero.
    BitmapObject(LONG w, LONG h, bool down)
        : GdiObject(kBitmap), width(w), height(h), topDown(down),
          pixels(std::make_unique<std::uint32_t[]>(std::size_t(std::max(w, 1)) * std::size_t(std::max(h, 1)))) {}
    // Takes y counted from the top in both layouts. With height 10, row 0 of a bottom-up bitmap is
    // the tenth row in memory.
    std::uint32_t* row(LONG y) { return pixels.get() + std::size_t(topDown ? y : height - 1 - y) * std::size_t(width); }
    LONG width, height;
    bool topDown;
    std::unique_ptr<std::uint32_t[]> pixels;
};

struct DcObject : GdiObject {
    DcObject() : GdiObject(kDc), stockBitmap(1, 1, true) {}
    FontObject* font = nullptr;
    // A new context draws into its own 1x1 bitmap, so the target is never null before a bitmap is
    // selected. That bitmap lives and dies with the context.
    BitmapObject* bitmap = &stockBitmap;
    BitmapObject stockBitmap;
    int mapMode = MM_TEXT;
    int bkMode = OPAQUE;
    COLORREF bkColour = RGB(255, 255, 255);
    COLORREF textColour = 0;
    UINT align = 0;
};

DcObject* asDc(HDC dc) { return dc && dc->kind == GdiObject::kDc ? static_cast<DcObject*>(dc) : nullptr; }

// The next code point of UTF-16 text; a lone surrogate stands for itself.
char32_t nextCodePoint(const WCHAR* text, int count, int& i) {
    // Moves i by one unit, or by two for a pair, which is why the calling loops have no increment.
    // For example D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
    const char32_t unit = text[i++];
    if (unit >= 0xD800 && unit < 0xDC00 && i < count && text[i] >= 0xDC00 && text[i] < 0xE000)
        return 0x10000 + ((unit - 0xD800) << 10) + (char32_t(text[i++]) - 0xDC00);
    return unit;
}

// Loads c (the face's missing-glyph box when it has none); false when
// FreeType cannot.
bool loadGlyph(const FontObject& font, char32_t c, bool render) {
    const FT_UInt index = FT_Get_Char_Index(font.face, c);
    return FT_Load_Glyph(font.face, index, render ? font.loadFlags | FT_LOAD_RENDER : font.loadFlags) == 0;
}

LONG advanceOf(const FT_GlyphSlot slot) { return LONG((slot->advance.x + 32) >> 6); }

std::uint32_t channel(COLORREF c, int shift) { return (c >> shift) & 0xFF; }

// c coverage (0..255) of the text colour over a 0x00RRGGBB pixel.
std::uint32_t blendText(std::uint32_t pixel, COLORREF text, std::uint32_t c) {
    std::uint32_t out = 0;
    const int dibShift[3] = {16, 8, 0}; // red, green, blue in the pixel
    for (int k = 0; k < 3; ++k) {
        // The text colour has red in its lowest byte and the pixel has it in bits 16 to 23, hence
        // the two opposite shifts. The weights add up to 255, so a result stays within its byte:
        // white at coverage 128 over black gives 128.
        const std::uint32_t under = (pixel >> dibShift[k]) & 0xFF;
        const std::uint32_t over = channel(text, 8 * k);
        out |= ((over * c + under * (255 - c)) / 255) << dibShift[k];
    }
    return out;
}

// Swaps red and blue: RGB(255, 128, 0) is 0x000080FF and becomes 0x00FF8000.
std::uint32_t dibColour(COLORREF c) { return (channel(c, 0) << 16) | (channel(c, 8) << 8) | channel(c, 16); }

std::uint32_t coverageAt(const FT_Bitmap& bm, int x, int y) {
    // The pitch is signed and may be negative, so the offset is computed in a signed 64-bit type.
    const unsigned char* row = bm.buffer + std::int64_t(y) * bm.pitch;
    // Monochrome rows pack eight pixels to a byte, leftmost in the highest bit: x = 10 is bit 5 of
    // byte 1.
    if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
        return ((row[x / 8] >> (7 - x % 8)) & 1) ? 255 : 0;
    if (bm.pixel_mode == FT_PIXEL_MODE_GRAY)
        return row[x];
    return 0;
}

std::string faceFileFor(const LOGFONTW& logFont) {
    return std::string(gdiFontFolder) + (logFont.lfWeight >= 600 ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
}

} // namespace

HFONT CreateFontIndirectW(const LOGFONTW* logFont) {
    if (!logFont)
        return nullptr;
    if (fontCount == 0 && FT_Init_FreeType(&sharedLibrary) != 0)
        return nullptr;
    auto font = std::make_unique<FontObject>();
    // Must follow the construction directly, before any early return, because the destructor
    // counts down.
    ++fontCount;
    font->logFont = *logFont;
    if (FT_New_Face(sharedLibrary, faceFileFor(*logFont).c_str(), 0, &font->face) != 0)
        return nullptr;
    FT_Error error;
    if (logFont->lfHeight > 0) {
        FT_Size_RequestRec request{};
        request.type = FT_SIZE_REQUEST_TYPE_CELL;
        // Sizes are requested in 64ths of a pixel, so a cell height of 20 is passed as 1280.
        request.height = FT_Long(logFont->lfHeight) * 64;
        error = FT_Request_Size(font->face, &request);
    } else {
        // Zero asks for the default size, a 16-pixel em here.
        error = FT_Set_Pixel_Sizes(font->face, 0, FT_UInt(logFont->lfHeight < 0 ? -logFont->lfHeight : 16));
    }
    if (error != 0)
        return nullptr;
    const FT_Size_Metrics& m = font->face->size->metrics;
    // Both are rounded up to whole pixels so that no part of the cell is cut off. FreeType's
    // descender is negative below the baseline, hence the sign change.
    font->ascent = LONG((m.ascender + 63) >> 6);
    font->descent = LONG((-m.descender + 63) >> 6);
    font->loadFlags = logFont->lfQuality == NONANTIALIASED_QUALITY ? FT_LOAD_TARGET_MONO : FT_LOAD_DEFAULT;
    return font.release();
}

HDC CreateCompatibleDC(HDC) { return new DcObject(); }

BOOL DeleteDC(HDC dc) {
    DcObject* d = asDc(dc);
    if (!d)
        return FALSE;
    delete d;
    return TRUE;
}

BOOL DeleteObject(HGDIOBJ object) {
    if (!object || object->kind == GdiObject::kDc)
        return FALSE;
    delete object;
    return TRUE;
}

int SetMapMode(HDC dc, int mode) {
    DcObject* d = asDc(dc);
    if (!d)
        return 0;
    return std::exchange(d->mapMode, mode);
}

// The context takes no ownership, so a selected object must outlive its use there. The first font
// selected returns null, just as a failure does, because no font was set before.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    DcObject* d = asDc(dc);
    if (!d || !object)
        return nullptr;
    if (object->kind == GdiObject::kFont)
        return std::exchange(d->font, static_cast<FontObject*>(object));
    if (object->kind == GdiObject::kBitmap)
        return std::exchange(d->bitmap, static_cast<BitmapObject*>(object));
    return nullptr;
}

int SetBkMode(HDC dc, int mode) {
    DcObject* d = asDc(dc);
    return d ? std::exchange(d->bkMode, mode) : 0;
}

COLORREF SetBkColor(HDC dc, COLORREF colour) {
    DcObject* d = asDc(dc);
    return d ? std::exchange(d->bkColour, colour) : CLR_INVALID;
}

COLORREF SetTextColor(HDC dc, COLORREF colour) {
    DcObject* d = asDc(dc);
    return d ? std::exchange(d->textColour, colour) : CLR_INVALID;
}

UINT SetTextAlign(HDC dc, UINT align) {
    DcObject* d = asDc(dc);
    return d ? std::exchange(d->align, align) : 0xFFFFFFFFu;
}

BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics) {
    DcObject* d = asDc(dc);
    if (!d || !d->font || !metrics)
        return FALSE;
    const FontObject& f = *d->font;
    *metrics = TEXTMETRICW{};
    metrics->tmAscent = f.ascent;
    metrics->tmDescent = f.descent;
    metrics->tmHeight = f.ascent + f.descent;
    // The part of the cell beyond the em: a cell of 19 pixels with a 16-pixel em leaves 3.
    metrics->tmInternalLeading = std::max<LONG>(0, metrics->tmHeight - LONG(f.face->size->metrics.y_ppem));
    metrics->tmAveCharWidth = loadGlyph(f, U'x', false) ? advanceOf(f.face->glyph) : 0;
    metrics->tmMaxCharWidth = LONG((f.face->size->metrics.max_advance + 63) >> 6);
    metrics->tmWeight = f.logFont.lfWeight == 0 ? FW_NORMAL : f.logFont.lfWeight;
    return TRUE;
}

BOOL GetTextExtentPoint32W(HDC dc, const WCHAR* text, int count, SIZE* size) {
    DcObject* d = asDc(dc);
    if (!d || !d->font || !size || (count > 0 && !text) || count < 0)
        return FALSE;
    LONG width = 0;
    for (int i = 0; i < count;) {
        // A glyph that fails to load adds no width, matching TextOutW, which skips it without
        // moving the pen.
        if (loadGlyph(*d->font, nextCodePoint(text, count, i), false))
            width += advanceOf(d->font->face->glyph);
    }
    size->cx = width;
    size->cy = d->font->ascent + d->font->descent;
    return TRUE;
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD) {
    if (!info || usage != DIB_RGB_COLORS || section != nullptr)
        return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    // Sides past 32767 are taken for damaged requests rather than allocated.
    if (h.biBitCount != 32 || h.biCompression != BI_RGB || h.biPlanes != 1 || h.biWidth < 0 || h.biWidth > 32767 ||
        h.biHeight < -32767 || h.biHeight > 32767)
        return nullptr;
    // The range check above keeps this negation from overflowing.
    const LONG height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    auto* bitmap = new BitmapObject(h.biWidth, height, h.biHeight < 0);
    if (bits)
        *bits = bitmap->pixels.get();
    return bitmap;
}

BOOL TextOutW(HDC dc, int x, int y, const WCHAR* text, int count) {
    DcObject* d = asDc(dc);
    if (!d || !d->font || count < 0 || (count > 0 && !text))
        return FALSE;
    BitmapObject& target = *d->bitmap;
    const FontObject& font = *d->font;
    auto inside = [&](int px, int py) { return px >= 0 && py >= 0 && px < target.width && py < target.height; };
    // The whole background is laid down before any glyph, so a glyph reaching into its neighbour's
    // cell is not painted over.
    if (d->bkMode == OPAQUE) {
        SIZE extent;
        GetTextExtentPoint32W(dc, text, count, &extent);
        for (int py = y; py < y + extent.cy; ++py)
            for (int px = x; px < x + extent.cx; ++px)
                if (inside(px, py))
                    target.row(py)[px] = dibColour(d->bkColour);
    }
    int penX = x;
    const int baseline = y + font.ascent;
    for (int i = 0; i < count;) {
        if (!loadGlyph(font, nextCodePoint(text, count, i), true))
            continue;
        // The face has a single glyph slot that the next load overwrites, so the bitmap and the
        // advance are both used up within this pass.
        const FT_GlyphSlot slot = font.face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        for (int gy = 0; gy < int(bm.rows); ++gy) {
            for (int gx = 0; gx < int(bm.width); ++gx) {
                // bitmap_top counts upwards from the baseline while rows run downwards. With y =
                // 10 and ascent 15 the baseline is 25, and a bitmap_top of 12 puts the first row
                // at 13.
                const int px = penX + slot->bitmap_left + gx, py = baseline - slot->bitmap_top + gy;
                const std::uint32_t c = coverageAt(bm, gx, gy);
                if (c != 0 && inside(px, py))
                    target.row(py)[px] = blendText(target.row(py)[px], d->textColour, c);
            }
        }
        penX += advanceOf(slot);
    }
    return TRUE;
}

} // namespace host
