/*
 * Supplies the outline and shading effects that glyph providers share. The constructor turns
 * radius and style into a square table of weights, and spreadOutline() stamps that table onto the
 * page once per covered source pixel, so overlapping stamps build up the outline's alpha.
 * applyShading() works on the finished glyph instead and recolours it.
 */
#include "engine/render/font/FontQuad2Provider.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/FatalError.h"
#include "engine/core/Vek.h"
#include "engine/platform/MemoryImageFile.h"

FontQuad2Provider::FontQuad2Provider(std::int32_t radius, std::int32_t style, std::int32_t extra,
                                     std::uint8_t shading)
    : outlineRadius(radius * vek->hq2x_font), extraAdvance(extra), bShading(shading) {
    // The kernel is built from outlineRadius, which is already in page pixels here; extraAdvance
    // stays in output units.
    buildKernel(style);
}

FontQuad2Provider::~FontQuad2Provider() = default;

void FontQuad2Provider::buildKernel(std::int32_t style) {
    const std::int32_t r = outlineRadius;
    VEK_ASSERT(r == 0 || (r > 0 && style != 0));
    // Without an outline kernelSize stays 0 and no table exists, so spreadOutline() does nothing.
    if (r < 1)
        return;
    const std::int32_t K = 2 * r + 1;
    std::vector<float> w(std::size_t(K) * K, 0.0f);
    if (style == 1) {
        // 5 x 5 sub-samples per cell; each one inside the disc adds 1/25.
        const auto limit = static_cast<float>((r + 0.5) * (r + 0.5));
        for (std::int32_t sy = 0; sy < 5 * K; ++sy) {
            const float fy = float(sy - 5 * r - 2) * 0.2f;
            for (std::int32_t sx = 0; sx < 5 * K; ++sx) {
                const float fx = float(sx - 5 * r - 2) * 0.2f;
                if (fx * fx + fy * fy < limit)
                    w[std::size_t(sy / 5) * K + std::size_t(sx / 5)] += 0.04f;
            }
        }
    } else if (style == 2) {
        // D is the distance from the centre to a corner, so weights fall to 0 at the corners. For
        // r = 2 the centre gets 1 / 2, stored as 127, and the middle of an edge gets 10.
        const float D = std::sqrt(float(r * r + r * r));
        for (std::int32_t j = 0; j < K; ++j) {
            for (std::int32_t i = 0; i < K; ++i) {
                const float d = std::sqrt(float((i - r) * (i - r) + (j - r) * (j - r)));
                const float t = 1.0f - d / D;
                w[std::size_t(j) * K + i] = t * t / float(r);
            }
        }
    } else {
        VEK_ERROR(U"Unhandled outline style.");
    }
    kernelSize = K;
    pOutlineKernel = std::make_unique<std::int32_t[]>(std::size_t(K) * K);
    for (std::size_t n = 0; n < w.size(); ++n)
        pOutlineKernel[n] = static_cast<std::int32_t>(std::clamp(w[n], 0.0f, 1.0f) * 255.0f);
}

void FontQuad2Provider::spreadOutline(MemoryImageFile& page, std::int32_t x, std::int32_t y, std::uint32_t v,
                                      VColor outlineColor) const {
    for (std::int32_t j = 0; j < kernelSize; ++j) {
        std::uint32_t* row = page.row(y + j);
        for (std::int32_t i = 0; i < kernelSize; ++i) {
            std::uint32_t& p = row[x + i];
            const std::uint32_t a = p >> 24;
            // Adds a share of the alpha still missing, so repeated stamps approach 255 without
            // passing it. With a = 100, v = 255 and weight 132 the gain is 80. The largest
            // product, 255 cubed, fits 32 bits.
            const std::uint32_t grown =
                std::min<std::uint32_t>(255, a + (v * std::uint32_t(kernelAt(i, j)) * (255 - a)) / 65025);
            p = std::uint32_t(outlineColor.r) | (std::uint32_t(outlineColor.g) << 8) |
                (std::uint32_t(outlineColor.b) << 16) | (grown << 24);
        }
    }
}

void FontQuad2Provider::applyShading(MemoryImageFile& image, const IntRect& rect) const {
    const std::int32_t f = vek->hq2x_font;
    // Stops f rows early, since each row colours the one f below it.
    for (std::int32_t y = rect.top; y < rect.bottom - f; ++y) {
        // The shade is darkest at the top: with f = 1 and a height of 20, full coverage in the
        // first row gives 255 - 80 = 175, and in the last row read 247.
        const std::int32_t k = ((rect.bottom - y) * 4) / f;
        const std::uint32_t* source = image.row(y);
        std::uint32_t* target = image.row(y + f);
        for (std::int32_t x = rect.left; x < rect.right; ++x) {
            const float a = float(source[x] >> 24);
            // Rectangles taller than 64 output units would go below black; they
            // stay black.
            const auto v = static_cast<std::uint32_t>(std::max(0, static_cast<std::int32_t>(255.0f - float(k) * (a / 255.0f))));
            // Only the colour changes. The alpha survives, so this row can still serve as a source
            // later in the loop.
            target[x] = (target[x] & 0xFF000000u) | v | (v << 8) | (v << 16);
        }
    }
}
