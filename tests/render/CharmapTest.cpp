#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/render/font/FontQuad2ProviderTexture.h"
#include "tests/render/TextureGlyphTestFixture.h"

namespace rendertest {
namespace {

using CharmapTest = TextureGlyphFixture;

TEST_F(CharmapTest, ChecksItsLengthVersionAndCountAgainstTheAtlas) {
    makeCache(2);
    Texture& three = atlas("three.tga", 3);
    Texture& four = atlas("four.tga", 4);
    struct Case {
        const char* what;
        Bytes bytes;
        Texture* texture;
        bool accepted;
    };
    Bytes twenty = charmapBytes(1, 3, {3, 5, 3});
    Bytes sixteen(twenty.begin(), twenty.begin() + 16);
    Bytes twentyFour = twenty;
    appendU32(twentyFour, 7);
    const Case cases[] = {
        {"count 3 in 20 bytes over 3 skins", twenty, &three, true},
        {"16 bytes", sixteen, &three, false},
        {"24 bytes", twentyFour, &three, false},
        {"a texture of 4 skins", twenty, &four, false},
        {"version 2", charmapBytes(2, 3, {3, 5, 3}), &three, false},
        {"version 0", charmapBytes(0, 3, {3, 5, 3}), &three, false},
        {"shorter than the header", Bytes{1, 0, 0, 0}, &three, false},
        {"empty", Bytes{}, &three, false},
        {"a count whose size wraps 32 bits", charmapBytes(1, 0x40000002u, {3, 5}), &three, false},
        {"header only, no skins expected", charmapBytes(1, 0, {}), &three, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        MemoryFile& file = charmap("case" + std::to_string(n++) + ".charmap", c.bytes);
        const std::string text = fatalText([&] { FontQuad2ProviderTexture(0, 0, c.texture, &file); });
        if (c.accepted)
            EXPECT_EQ(text, "") << c.what;
        else
            EXPECT_NE(text.find("Assertion failed."), std::string::npos) << c.what;
    }
}

TEST_F(CharmapTest, FirstEntryOfACodePointWins) {
    makeCache(2);
    Texture& texture = atlas("three.tga", 3);
    FontQuad2ProviderTexture provider(0, 0, &texture, &charmap("three.tga.charmap", charmapBytes(1, 3, {3, 5, 3})));
    EXPECT_EQ(provider.skinIndexOf(3), 0);
    EXPECT_EQ(provider.skinIndexOf(5), 1);
    EXPECT_EQ(provider.skinIndexOf(4), -1);
    EXPECT_EQ(provider.skinIndexOf(0x10003), -1) << "no wrapping of code points";
}

// The bitmap font pages the asset generator writes, when a full build made them.
TEST_F(CharmapTest, GeneratedFontPagesMatchTheirCharmaps) {
    const char* program = std::getenv("VEK_PROGRAM_DIR");
    const std::filesystem::path dir =
        program ? std::filesystem::path(program).parent_path() / "data/gfx/font" : std::filesystem::path();
    if (!program || !std::filesystem::exists(dir / "font-tiny-0to31-1.tga.charmap"))
        GTEST_SKIP() << "no generated font pages in this build";
    makeCache(2);
    for (const char* size : {"tiny", "small", "medium", "large"}) {
        const std::string name = std::string("font-") + size + "-0to31-1.tga";
        for (const char* ext : {"", ".ini", ".charmap"})
            writeFile(name + ext, readFile((dir / (name + ext)).string()));
        Texture& page = keep(new Texture(fromUtf8(name, false), 2, Texture::kKeepImage));
        MemoryFile& map = *charmaps.emplace_back(std::make_unique<MemoryFile>(fromUtf8(name + ".charmap", false), 0));
        FontQuad2ProviderTexture provider(0, 0, &page, &map);
        for (std::uint32_t c : {3u, 4u, 5u, 6u, 13u}) {
            FontQuad2Glyph entry;
            ASSERT_TRUE(provider.rasteriseGlyph(c, entry, cache.get(), VColor{255, 255, 255, 255}, VColor{}))
                << name << " " << c;
            std::uint32_t covered = 0;
            for (int y = 0; y < entry.skin->pixelRect.height(); ++y)
                for (int x = 0; x < entry.skin->pixelRect.width(); ++x)
                    covered += alphaOf(pixel(entry.skin, x, y)) != 0 ? 1 : 0;
            EXPECT_GT(covered, 0u) << name << " " << c;
        }
        FontQuad2Glyph none;
        EXPECT_FALSE(provider.rasteriseGlyph(U'A', none, cache.get(), VColor{255, 255, 255, 255}, VColor{}));
    }
}

} // namespace
} // namespace rendertest
