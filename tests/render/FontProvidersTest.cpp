/*
 * Checks the chain of glyph providers a font builds: which provider types are added and in what
 * order, which one answers a code point, and which options are fixed when a provider is added. The
 * tests register page resources or write a font file, add providers, and call init, which closes
 * the chain with the null provider. They then compare the advance the font reports with the
 * advance one provider gives when it is asked directly, so equal advances stand for "this provider
 * answered".
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <typeinfo>

#include "engine/platform/ResourceManager.h"
#include "engine/render/font/FontQuad2.h"
#include "engine/render/font/FontQuad2GlyphCache.h"
#include "engine/render/font/FontQuad2ProviderGDI.h"
#include "engine/render/font/FontQuad2ProviderNull.h"
#include "engine/render/font/FontQuad2ProviderTexture.h"
#include "engine/render/font/FontQuad2ProviderTruetype.h"
#include "tests/render/TextureGlyphTestFixture.h"

namespace rendertest {
namespace {

// Picks the font file by what exists at run time. parent_path drops the last path component, so a
// program directory of /a/b looks for /a/data/gfx/font/HATTEN-VN1.ttf. An unset variable or a
// missing file both lead to the system font, whose existence is not checked here.
std::string gameFontPath() {
    if (const char* program = std::getenv("VEK_PROGRAM_DIR")) {
        const auto generated = std::filesystem::path(program).parent_path() / "data/gfx/font/HATTEN-VN1.ttf";
        if (std::filesystem::exists(generated))
            return generated.string();
    }
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}

class FontProvidersTest : public TextureGlyphFixture {
protected:
    void SetUp() override {
        TextureGlyphFixture::SetUp();
        // The engine is given a pointer to a member of this fixture, so TearDown has to clear it
        // again before that member is destroyed.
        engine->resourceManager = &resources;
        vek->hq2x_font = 1;
    }
    void TearDown() override {
        engine->resourceManager = nullptr;
        TextureGlyphFixture::TearDown();
    }

    // Walks the provider list in order and records each provider's dynamic type: typeid on the
    // dereferenced pointer looks at the real object, not at FontQuad2Provider. type_info objects
    // live until the program ends, so returning their addresses is fine.
    static std::vector<const std::type_info*> kinds(FontQuad2& font) {
        std::vector<const std::type_info*> out;
        for (ChildIterator it(&font.providers, 0); it.next();)
            out.push_back(&typeid(*static_cast<FontQuad2Provider*>(it.current)));
        return out;
    }

    // The advance the provider itself gives c, on a page of its own.
    static std::int32_t advanceFrom(FontQuad2Provider& p, std::uint32_t c) {
        // A local cache keeps the probe glyph off the font's own pages. Only the advance leaves
        // the function, by value, so nothing refers to the cache once it is gone.
        FontQuad2GlyphCache pages(256, U"[probe]", 0);
        FontQuad2Glyph entry;
        // EXPECT rather than ASSERT, because ASSERT macros can only be used in functions that
        // return void.
        EXPECT_TRUE(p.rasteriseGlyph(c, entry, &pages, VColor{255, 255, 255, 255}, VColor{0, 0, 0, 255}));
        return entry.advance;
    }

    ResourceManager resources;
};

TEST_F(FontProvidersTest, TexturePagesAreAddedUntilTheFirstMissingOne) {
    // Pages 1 and 2 exist; page 3 does not, page 4 is never looked at.
    resources.add(U"tfont1", &atlas("tfont1.tga", 4));
    resources.add(U"tfont1.charmap", &charmap("tfont1.charmap", charmapBytes(1, 4, {'A', 'B', 'C', 'D'})));
    resources.add(U"tfont2", &atlas("tfont2.tga", 4));
    resources.add(U"tfont2.charmap", &charmap("tfont2.charmap", charmapBytes(1, 4, {'E', 'F', 'G', 'H'})));
    // Registered without a charmap, so a search that went past the gap would also run into a
    // missing charmap, which is fatal.
    resources.add(U"tfont4", &atlas("tfont4.tga", 4));

    FontQuad2 font(U"[pages]");
    // One call adds a provider per page found: the prefix gets the numbers 1, 2 and so on until a
    // lookup finds nothing.
    font.addProviderTexture(U"tfont");
    font.addProviderGDI(12, 0);
    font.init();
    const std::vector<const std::type_info*> expected{&typeid(FontQuad2ProviderTexture),
                                                      &typeid(FontQuad2ProviderTexture),
                                                      &typeid(FontQuad2ProviderGDI), &typeid(FontQuad2ProviderNull)};
    // Fatal on a mismatch, since the loop below indexes both lists by the expected size.
    ASSERT_EQ(kinds(font).size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(*kinds(font)[i], *expected[i]) << i;

    // The first provider that maps a code point answers it.
    auto* page1 = static_cast<FontQuad2ProviderTexture*>(font.providers.firstChild);
    auto* page2 = static_cast<FontQuad2ProviderTexture*>(page1->next);
    auto* gdi = static_cast<FontQuad2ProviderGDI*>(page2->next);
    // The pages map different letters, A to D and E to H. C therefore stops at the first page, G
    // falls through to the second, and x passes both and reaches the GDI provider.
    EXPECT_EQ(font.getGlyph(U'C').advance, advanceFrom(*page1, U'C'));
    EXPECT_EQ(font.getGlyph(U'G').advance, advanceFrom(*page2, U'G'));
    EXPECT_EQ(font.getGlyph(U'x').advance, advanceFrom(*gdi, U'x'));

    // A page whose charmap is missing is a fatal lookup.
    resources.add(U"broken1", &atlas("broken1.tga", 1));
    FontQuad2 broken(U"[broken]");
    EXPECT_NE(fatalText([&] { broken.addProviderTexture(U"broken"); }).find("Could not find resource 'broken1.charmap'."),
              std::string::npos);
    // A prefix without even a first page is not an error: the call simply adds nothing.
    FontQuad2 none(U"[none]");
    none.addProviderTexture(U"no-such-page");
    EXPECT_EQ(none.providers.firstChild, nullptr);
}

TEST_F(FontProvidersTest, TrueTypeIsAskedBeforeTheSystemFontAndTakesTheFontsOptions) {
    // Copied under one fixed name, so the MemoryFile below opens the same path whichever font was
    // picked.
    writeFile("HATTEN-VN1.ttf", readFile(gameFontPath()));
    MemoryFile file(U"HATTEN-VN1.ttf", 0);
    FontQuad2 font(U"[medium]");
    font.outlineRadius = 1;
    font.outlineStyle = 1;
    font.addProviderTruetype(&file, 16, 1, 1.0f, 1.0f);
    font.outlineRadius = 0; // later changes do not reach the provider
    font.addProviderGDI(12, 0);
    font.init();
    auto* truetype = static_cast<FontQuad2ProviderTruetype*>(font.providers.firstChild);
    EXPECT_EQ(truetype->outlineRadius, 1);
    EXPECT_EQ(truetype->extraAdvance, 1);
    // Added after the radius was reset to 0, so the two providers of one font hold different
    // radii.
    EXPECT_EQ(static_cast<FontQuad2Provider*>(truetype->next)->outlineRadius, 0);
    EXPECT_EQ(font.getGlyph(U'W').advance, advanceFrom(*truetype, U'W'));
    EXPECT_GT(font.height, 12);
}

TEST_F(FontProvidersTest, ACodePointNoProviderDrawsShowsTheNullBox) {
    writeFile("HATTEN-VN1.ttf", readFile(gameFontPath()));
    MemoryFile file(U"HATTEN-VN1.ttf", 0);
    FontQuad2 font(U"[outline only]");
    font.addProviderTruetype(&file, 16, 0, 1.0f, 1.0f);
    font.init(); // appends the null provider
    auto* truetype = static_cast<FontQuad2ProviderTruetype*>(font.providers.firstChild);
    auto* null = static_cast<FontQuad2Provider*>(font.providers.lastChild);
    // The GDI provider is left out on purpose: it accepts any code point tried on it, so the null
    // provider would not be reached.
    ASSERT_EQ(kinds(font), (std::vector<const std::type_info*>{&typeid(FontQuad2ProviderTruetype),
                                                               &typeid(FontQuad2ProviderNull)}));
    EXPECT_EQ(font.getGlyph(U'W').advance, advanceFrom(*truetype, U'W'));
    // A private-use code point is in no font file: the font file declines it
    // and the null provider answers with its 8-unit box.
    FontQuad2GlyphCache pages(256, U"[probe]", 0);
    FontQuad2Glyph declined;
    EXPECT_FALSE(truetype->rasteriseGlyph(0x10FFFDu, declined, &pages, VColor{255, 255, 255, 255}, VColor{0, 0, 0, 255}));
    const FontQuad2Glyph& box = font.getGlyph(0x10FFFDu);
    ASSERT_NE(box.skin, nullptr);
    EXPECT_EQ(box.advance, advanceFrom(*null, 0x10FFFDu));
    // The fixture sets the font scale to 1, where page pixels equal output units, so the box's 8
    // units can be read straight from pixelRect.
    EXPECT_EQ(static_cast<Quad*>(box.skin)->pixelRect.right - static_cast<Quad*>(box.skin)->pixelRect.left, 8);
}

} // namespace
} // namespace rendertest
