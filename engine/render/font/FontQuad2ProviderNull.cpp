/*
 * Ignores the code point and paints one black and white checkerboard on a new glyph page area,
 * uploads it, and sets the entry's skin and advance, so the request is never declined.
 */
#include "engine/render/font/FontQuad2ProviderNull.h"

#include "engine/core/FatalError.h"
#include "engine/core/Vek.h"
#include "engine/platform/MemoryImageFile.h"
#include "engine/render/Quad.h"
#include "engine/render/Texture.h"
#include "engine/render/font/FontQuad2GlyphCache.h"

FontQuad2ProviderNull::FontQuad2ProviderNull() : FontQuad2Provider(0, 0, 1, 0) {}

FontQuad2ProviderNull::~FontQuad2ProviderNull() = default;

bool FontQuad2ProviderNull::rasteriseGlyph(std::uint32_t, FontQuad2Glyph& entry, FontQuad2GlyphCache* cache,
                                           VColor fillColor, VColor) {
    VEK_ASSERT(cache != nullptr);
    const std::int32_t f = vek->hq2x_font;
    const std::int32_t r = outlineRadius;
    // The board is 8 units wide at every font scale: with f = 2 and r = 0 it takes 16 x 16 texels.
    const std::int32_t n = 8 * f;
    const std::int32_t s = n + 2 * r;
    Quad* q = cache->addGlyph(s, s);
    MemoryImageFile& image = *q->texture->getImage();
    const std::int32_t L = q->pixelRect.left, T = q->pixelRect.top;
    if (fillColor.a != 0) {
        for (std::int32_t j = 0; j < n; ++j) {
            std::uint32_t* row = image.row(T + r + j);
            // Each cell is f texels wide: at f = 2, i = 3 and j = 0 give 1 + 0, odd, so black.
            for (std::int32_t i = 0; i < n; ++i)
                row[L + r + i] = ((i / f + j / f) % 2 == 0) ? 0xFFFFFFFFu : 0xFF000000u;
        }
    }
    q->texture->uploadRect(image, &q->pixelRect);
    q->origin = Vec3f{q->centre.x - q->width / 2, q->centre.y - q->height / 2, q->centre.z};
    entry.skin = q;
    entry.advance = n / f + extraAdvance;
    return true;
}
