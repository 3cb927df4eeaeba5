/*
 * Renders code points with FreeType and copies the result onto glyph pages. The constructor builds
 * the gamma table, takes a hold on the shared library and opens and sizes the face. For each
 * glyph, rasteriseGlyph loads a bitmap into the face's single slot, from which outline and fill
 * read, so no other glyph may be loaded in between. Shading and edge hardening then work on the
 * page itself, before the upload and the metrics.
 */
#include "engine/render/font/FontQuad2ProviderTruetype.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <iterator>

#include "engine/core/FatalError.h"
#include "engine/core/Format.h"
#include "engine/core/FormatArgs.h"
#include "engine/core/Vek.h"
#include "engine/platform/MemoryFile.h"
#include "engine/platform/MemoryImageFile.h"
#include "engine/render/Quad.h"
#include "engine/render/Texture.h"
#include "engine/render/font/FontQuad2GlyphCache.h"

FT_LibraryRec_* FontQuad2ProviderTruetype::library = nullptr;
// Counts the instances holding the library, which is opened when the count is 0 and closed when it
// falls back to 0.
std::int32_t FontQuad2ProviderTruetype::libraryRefCount = 0;

namespace {

struct FreeTypeErrorName {
    std::int32_t code;
    const char32_t* name;
};

// FreeType's own error list, expanded once more with its names.
#define VEK_FT_NAME_TEXT(name) U## #name
// The # operator does not expand its operand, so the name goes through this extra macro to be
// complete before it is quoted.
#define VEK_FT_NAME(name) VEK_FT_NAME_TEXT(name)
#undef FTERRORS_H_
// FreeType's error header invokes these three macros around and for its entries, so including it
// again writes out the table. They must be defined before the include.
#define FT_ERROR_START_LIST const FreeTypeErrorName kFreeTypeErrors[] = {
#define FT_ERRORDEF(e, v, s) {v, VEK_FT_NAME(e)},
#define FT_ERROR_END_LIST };
#include FT_ERRORS_H
#undef VEK_FT_NAME
#undef VEK_FT_NAME_TEXT

// Fails with the error's name and the failed call's text.
[[noreturn]] void freeTypeFailed(FT_Error error, const char32_t* statement, int line) {
    checkResultOrDie(kAssertionTemplate, FontQuad2ProviderTruetype::freeTypeErrorName(error), statement, U"???",
                     sourceFileName(__FILE__), line);
}

// Red goes into the lowest byte and alpha into the highest: pack(1, 2, 3, 255) gives 0xFF030201.
std::uint32_t pack(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
    return r | (g << 8) | (b << 16) | (a << 24);
}

} // namespace

VString FontQuad2ProviderTruetype::freeTypeErrorName(std::int32_t error) {
    for (const FreeTypeErrorName& known : kFreeTypeErrors) {
        if (known.code == error)
            return known.name;
    }
    fatalError(format(U"Unknown FreeType error: ^", HexArg(std::uint64_t(std::int64_t(error)), 8)));
}

FontQuad2ProviderTruetype::FontQuad2ProviderTruetype(std::int32_t radius, std::int32_t style,
                                                     std::int32_t extra, std::uint8_t shading,
                                                     const MemoryFile* fileTTF, std::int32_t fontPixelSize,
                                                     float scaleX, float scaleY)
    : FontQuad2Provider(radius, style, extra, shading) {
    // Coverage is lifted by 1/1.45 so that thin strokes keep their weight.
    for (int c = 0; c < 256; ++c) {
        const float x = float(c) / 255.0f;
        // The ends stay fixed at 0 and 255 while the middle rises: 64 becomes 98. Even coverage 1
        // becomes 5, so no touched pixel drops to zero.
        gammaTable[c] = static_cast<std::uint8_t>(255.0f * float(std::pow(double(x), 0.6896551724137931)));
    }
    if (libraryRefCount == 0) {
        if (const FT_Error error = FT_Init_FreeType(&library))
            freeTypeFailed(error, U"FT_Init_FreeType(&library)", __LINE__);
    }
    // Counted before the face is opened, so that release() has a hold to give back if a later step
    // fails.
    ++libraryRefCount;
    // This preset error stands when the file or its bytes are missing, which sends that case down
    // the same failure path as a rejected font.
    FT_Error error = FT_Err_Invalid_Argument;
    if (fileTTF != nullptr && fileTTF->block.pData != nullptr)
        error = FT_New_Memory_Face(library, fileTTF->block.pData, fileTTF->block.size, 0, &face);
    if (error) {
        // The destructor does not run for a half-built provider: give back
        // what this one took before failing.
        release();
        freeTypeFailed(error, U"FT_New_Memory_Face(library, fileTTF->block.pData, fileTTF->block.size, 0, &face)",
                       __LINE__);
    }
    // Glyphs are rendered hq2x_font times larger than their unit size: size 12 at scale 2 asks for
    // 24 pixels. The zero width makes FreeType use the height for both.
    error = FT_Set_Pixel_Sizes(face, 0, FT_UInt(fontPixelSize * vek->hq2x_font));
    if (error) {
        release();
        freeTypeFailed(error, U"FT_Set_Pixel_Sizes(face, 0, fontPixelSize * vek->hq2x_font)", __LINE__);
    }
    // FreeType takes the matrix in 16.16 fixed point, where 65536 is 1.0, so a scale of 1.5
    // becomes 98304. It stays set on the face and applies to each glyph loaded later.
    if (scaleX != 1.0f || scaleY != 1.0f) {
        FT_Matrix matrix;
        matrix.xx = FT_Fixed(scaleX * 65536.0f);
        matrix.yy = FT_Fixed(scaleY * 65536.0f);
        matrix.xy = 0;
        matrix.yx = 0;
        FT_Vector delta{0, 0};
        FT_Set_Transform(face, &matrix, &delta);
    }
}

FontQuad2ProviderTruetype::~FontQuad2ProviderTruetype() { release(); }

// The face must go before the library that it belongs to. If opening the face failed, face is
// still null and only the hold on the library is given back.
void FontQuad2ProviderTruetype::release() {
    if (face != nullptr) {
        if (const FT_Error error = FT_Done_Face(face))
            freeTypeFailed(error, U"FT_Done_Face(face)", __LINE__);
        face = nullptr;
    }
    if (library != nullptr && --libraryRefCount == 0) {
        if (const FT_Error error = FT_Done_FreeType(library))
            freeTypeFailed(error, U"FT_Done_FreeType(library)", __LINE__);
        library = nullptr;
    }
}

// Reads one coverage byte per pixel, so the loaded bitmap must be grey; the caller checks this.
void FontQuad2ProviderTruetype::outline(MemoryImageFile& page, std::int32_t left, std::int32_t top,
                                        VColor outlineColor) const {
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    for (std::int32_t y = 0; y < std::int32_t(bitmap.rows); ++y) {
        // The step between rows is pitch, not width, because FreeType may pad rows.
        const unsigned char* row = bitmap.buffer + std::int64_t(y) * bitmap.pitch;
        for (std::int32_t x = 0; x < std::int32_t(bitmap.width); ++x) {
            if (row[x] != 0)
                spreadOutline(page, left + x, top + y, gammaTable[row[x]], outlineColor);
        }
    }
}

// Grey bitmaps supply only coverage, which becomes the alpha of fillColor's red, green and blue.
// Colour bitmaps keep their own colours and alpha, and skip the gamma table.
void FontQuad2ProviderTruetype::fill(MemoryImageFile& page, std::int32_t left, std::int32_t top,
                                     VColor fillColor) const {
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    const bool grey = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY;
    if (!grey && bitmap.pixel_mode != FT_PIXEL_MODE_BGRA)
        VEK_ERROR(format(U"Unexpected pixel_mode=^", PaddedIntArg(bitmap.pixel_mode, 2)));
    for (std::int32_t y = 0; y < std::int32_t(bitmap.rows); ++y) {
        const unsigned char* row = bitmap.buffer + std::int64_t(y) * bitmap.pitch;
        std::uint32_t* target = page.row(top + y) + left;
        for (std::int32_t x = 0; x < std::int32_t(bitmap.width); ++x) {
            if (grey) {
                if (row[x] != 0)
                    target[x] = blendArgbOver(target[x], pack(fillColor.r, fillColor.g, fillColor.b, gammaTable[row[x]]));
            } else {
                // The bytes lie in the order blue, green, red, alpha, while pack takes red first.
                const unsigned char* p = row + 4 * x;
                if (p[3] != 0)
                    target[x] = blendArgbOver(target[x], pack(p[2], p[1], p[0], p[3]));
            }
        }
    }
}

// Leaves each pixel of rect either fully transparent or fully opaque. What was partial alpha turns
// into darker colour instead: a channel of 200 at alpha 128 becomes 100 at alpha 255.
void FontQuad2ProviderTruetype::hardenEdges(MemoryImageFile& page, const IntRect& rect) {
    for (std::int32_t y = rect.top; y < rect.bottom; ++y) {
        std::uint32_t* row = page.row(y);
        for (std::int32_t x = rect.left; x < rect.right; ++x) {
            const std::uint32_t p = row[x];
            const std::uint32_t a = p >> 24;
            // Alpha 15 and below becomes 0 with the colour bits kept; 16 is the first value made
            // opaque.
            if (a < 16) {
                row[x] = p & 0x00FFFFFFu;
                continue;
            }
            auto scaled = [a](std::uint32_t channel) {
                return static_cast<std::uint32_t>(float(channel) / 255.0f * float(a));
            };
            row[x] = pack(scaled(p & 0xFF), scaled((p >> 8) & 0xFF), scaled((p >> 16) & 0xFF), 255);
        }
    }
}

bool FontQuad2ProviderTruetype::rasteriseGlyph(std::uint32_t c, FontQuad2Glyph& entry, FontQuad2GlyphCache* cache,
                                               VColor fillColor, VColor outlineColor) {
    if (face == nullptr || face->charmap == nullptr)
        return false;
    const FT_UInt index = FT_Get_Char_Index(face, c);
    // Index 0 is the font's missing-glyph picture; declining it lets the next provider try the
    // code point.
    if (index == 0 || FT_Long(index) >= face->num_glyphs)
        return false;
    // Replaces the slot's previous bitmap. FT_LOAD_COLOR is what allows BGRA bitmaps to arrive
    // here.
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_COLOR) != 0)
        return false;
    VEK_ASSERT(cache != nullptr);
    const FT_GlyphSlot slot = face->glyph;
    const std::int32_t f = vek->hq2x_font;
    const std::int32_t r = outlineRadius;
    const auto w = std::int32_t(slot->bitmap.width);
    const auto h = std::int32_t(slot->bitmap.rows);
    // A glyph without a picture, such as a space, has w and h 0 but still gets a quad, because its
    // advance is needed.
    Quad* q = cache->addGlyph(w + 2 * r, h + 2 * r);
    MemoryImageFile& page = *q->texture->getImage();
    const std::int32_t L = q->pixelRect.left, T = q->pixelRect.top;
    // Zero-width joiners and direction marks take room but show nothing.
    const bool invisible = c >= 0x200C && c <= 0x200F;
    if (!invisible) {
        // Colour bitmaps get no outline, since outline would take their four-byte pixels for
        // coverage bytes.
        if (r > 0 && slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
            outline(page, L, T, outlineColor);
        if (fillColor.a != 0) {
            if (w > 0 && h > 0)
                fill(page, L + r, T + r, fillColor);
            if (bShading) {
                // Shading covers the whole glyph area, so it is only allowed when there is no
                // outline margin.
                VEK_ASSERT(r == 0);
                applyShading(page, q->pixelRect);
            }
        }
    }
    // Comes after the last drawing step, whose soft edges it removes, and before the upload, which
    // would otherwise miss the change.
    if (vek->b2002mode)
        hardenEdges(page, q->pixelRect);
    q->texture->uploadRect(page, &q->pixelRect);

    const float ff = float(f);
    // The origin is the pen point on the baseline, found from the quad's left and top edges. With
    // bitmap_left 4, bitmap_top 18, r 2 and f 2, it lies 1 unit left of the left edge and 10 units
    // below the top edge.
    q->origin = Vec3f{q->centre.x - q->width / 2 + float(r - slot->bitmap_left) / ff,
                      q->height / 2 + q->centre.y - float(slot->bitmap_top + r) / ff, q->centre.z};
    // FreeType gives the advance in 64ths of a pixel: 640 is 10.
    const std::int32_t a = std::int32_t(slot->advance.x / 64);
    const std::int32_t m = fillColor.a != 0 ? r : 0;
    // At scale 2 the sum is rounded up to an even number so that halving loses nothing: a = 13
    // with m = 0 gives 14, hence 7 units, where plain division would give 6.
    const std::int32_t n = f == 2 ? (a + 1 + m) / 2 * 2 : a + m;
    entry.advance = n / f + extraAdvance;
    // A negative lsb_delta means that hinting moved the left side of the glyph. At scale 1 the pen
    // point moves one unit right within the quad and the advance shrinks by the same unit.
    if (f == 1 && slot->lsb_delta < 0) {
        q->origin.x += 1.0f;
        entry.advance -= 1;
    }
    entry.skin = q;
    return true;
}
