#pragma once
// Texture glyph provider tests: an atlas of glyph pictures with its charmap,
// written as loose files and loaded like the game's font pages.

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/MemoryFile.h"
#include "engine/render/Texture.h"
#include "tests/render/GlyphTestFixture.h"

namespace rendertest {

// version, count, code points: the charmap's little-endian words.
inline Bytes charmapBytes(std::uint32_t version, std::uint32_t count, const std::vector<std::uint32_t>& codes) {
    Bytes out;
    appendU32(out, version);
    appendU32(out, count);
    for (std::uint32_t c : codes)
        appendU32(out, c);
    return out;
}

class TextureGlyphFixture : public GlyphFixture {
protected:
    void TearDown() override {
        charmaps.clear();
        GlyphFixture::TearDown();
    }

    // A 32 x 8 atlas of `skins` pictures: skin 0 (15 x 6) opaque orange with a
    // transparent top-left pixel and a half-covered one beside it, skin 1
    // (4 x 4) wholly transparent, skin 2 (8 x 8) opaque blue, skin 3 (4 x 4).
    Texture& atlas(const std::string& name, int skins) {
        std::vector<std::uint32_t> pixels(32 * 8, rgba(0, 255, 0, 0));
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 15; ++x)
                pixels[std::size_t(y) * 32 + x] = rgba(200, 100, 50, 255);
        pixels[0] = rgba(200, 100, 50, 0);
        pixels[1] = rgba(10, 20, 30, 128);
        for (int y = 0; y < 8; ++y)
            for (int x = 20; x < 28; ++x)
                pixels[std::size_t(y) * 32 + x] = rgba(0, 0, 255, 255);
        writeFile(name, tga32(32, 8, pixels));
        const int rects[4][4] = {{0, 0, 15, 6}, {16, 0, 4, 4}, {20, 0, 8, 8}, {28, 0, 4, 4}};
        std::string ini;
        for (int k = 0; k < skins; ++k)
            ini += "[Skin " + std::to_string(k) + "]\nleft=" + std::to_string(rects[k][0]) +
                   "\ntop=" + std::to_string(rects[k][1]) + "\nwidth=" + std::to_string(rects[k][2]) +
                   "\nheight=" + std::to_string(rects[k][3]) + (k == 0 ? "\norigin_adjust_x=4\norigin_adjust_y=2\n" : "\n");
        writeFile(name + ".ini", ini);
        return keep(new Texture(fromUtf8(name, false), vek->hq2x_font, Texture::kKeepImage));
    }

    MemoryFile& charmap(const std::string& name, const Bytes& bytes) {
        writeFile(name, bytes);
        charmaps.push_back(std::make_unique<MemoryFile>(fromUtf8(name, false), 0));
        return *charmaps.back();
    }

    std::vector<std::unique_ptr<MemoryFile>> charmaps;
};

} // namespace rendertest
