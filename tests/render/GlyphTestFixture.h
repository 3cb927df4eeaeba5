#pragma once
// Glyph provider tests: a graphics device for the glyph pages, a glyph cache
// at a chosen font scale, and page-pixel access to a glyph's rectangle.

#include <memory>

#include "engine/core/Vek.h"
#include "engine/render/Quad.h"
#include "engine/render/font/FontQuad2GlyphCache.h"
#include "tests/render/RenderFixture.h"

namespace rendertest {

inline std::uint32_t alphaOf(std::uint32_t pixel) { return pixel >> 24; }
inline std::uint32_t rgbOf(std::uint32_t pixel) { return pixel & 0xFFFFFFu; }

class GlyphFixture : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        newFileManager(FileManager::kModeLoose);
        writeLooseShaders();
        startDevice();
    }

    void TearDown() override {
        cache.reset();
        RenderFixture::TearDown();
    }

    // A fresh glyph cache at font scale f.
    FontQuad2GlyphCache& makeCache(int f, bool clearToWhite = false) {
        cache.reset();
        vek->hq2x_font = f;
        cache = std::make_unique<FontQuad2GlyphCache>(256 * f, VString(U"[test]"), clearToWhite ? 1 : 0);
        return *cache;
    }

    // Page pixel (x, y) of the glyph's rectangle.
    static std::uint32_t pixel(const Quad* q, int x, int y) {
        return q->texture->getImage()->row(q->pixelRect.top + y)[q->pixelRect.left + x];
    }

    // The same pixel as the GPU texture holds it.
    static std::uint32_t gpuPixel(const Quad* q, int x, int y) {
        const Texture& t = *q->texture;
        return t.dx_texture->pixels()[std::size_t(q->pixelRect.top + y) * t.gpuWidth + q->pixelRect.left + x];
    }

    std::unique_ptr<FontQuad2GlyphCache> cache;
};

} // namespace rendertest
