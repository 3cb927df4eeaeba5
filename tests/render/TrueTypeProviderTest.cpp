/*
 * Rasterises glyphs through a TrueType font provider and compares pixels, placement and advance
 * with what FreeType reports directly for the same font bytes. The fixture loads the font into
 * memory before each test; make() prepares a glyph cache and builds a provider on that font,
 * rasteriseGlyph() fills an entry, and the tests read its quad back pixel by pixel. Providers get
 * a raw pointer to the font, so they must be gone before TearDown releases it. They also share one
 * counted FreeType library, which has to be back at zero when a test ends.
 */
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/platform/MemoryFile.h"
#include "engine/render/font/FontQuad2ProviderTruetype.h"
#include "tests/render/GlyphTestFixture.h"

namespace rendertest {
namespace {

// The game's font as the asset generator writes it; without a full build, the
// free font it is copied from.
std::string trueTypeFontPath() {
    // parent_path drops the last component, so a value of /a/bin leads to /a/data/gfx/font. With a
    // trailing slash only the slash would be dropped.
    if (const char* program = std::getenv("VEK_PROGRAM_DIR")) {
        const auto generated = std::filesystem::path(program).parent_path() / "data/gfx/font/HATTEN-VN1.ttf";
        if (std::filesystem::exists(generated))
            return generated.string();
    }
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}

// What FreeType itself says of one glyph, for comparison.
struct SlotFacts {
    // A width of -1 means the font has no such glyph, while 0 is a glyph without a bitmap, such as
    // a space.
    int width = 0, rows = 0, left = 0, top = 0, advance = 0, lsbDelta = 0;
    // Rows follow each other without padding, so pixel (x, y) is at y * width + x.
    std::vector<std::uint8_t> coverage;
};

class TrueTypeProviderTest : public GlyphFixture {
protected:
    void SetUp() override {
        GlyphFixture::SetUp();
        // The font is copied under a fixed name, so the tests open the same file name whichever
        // source was found.
        writeFile("HATTEN-VN1.ttf", readFile(trueTypeFontPath()));
        font = std::make_unique<MemoryFile>(U"HATTEN-VN1.ttf", 0);
        ASSERT_GT(font->block.size, 1000);
    }
    void TearDown() override {
        font.reset();
        GlyphFixture::TearDown();
    }

    // The pixel size is size * f: f = 2 with size 10 rasterises at 20 pixels. Every call runs
    // makeCache again, and the order of the arguments here differs from that of the constructor.
    std::unique_ptr<FontQuad2ProviderTruetype> make(int f, int size, int radius = 0, int style = 0, int extra = 0,
                                                    std::uint8_t shading = 0) {
        makeCache(f);
        return std::make_unique<FontQuad2ProviderTruetype>(radius, style, extra, shading, font.get(), size, 1.0f,
                                                           1.0f);
    }

    // Opens its own library and face for each call, so the reference values do not depend on the
    // provider's state. pixelSize is the final size, with the scale f already multiplied in.
    SlotFacts facts(std::uint32_t c, int pixelSize) {
        FT_Library lib;
        FT_Face face;
        SlotFacts s;
        EXPECT_EQ(FT_Init_FreeType(&lib), 0);
        EXPECT_EQ(FT_New_Memory_Face(lib, font->block.pData, font->block.size, 0, &face), 0);
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize));
        const FT_UInt index = FT_Get_Char_Index(face, c);
        // Index 0 is FreeType's answer for an unmapped character. Loading it would succeed and
        // draw the font's missing-glyph box, so it is sorted out first.
        if (index != 0 && FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_COLOR) == 0) {
            const FT_GlyphSlot g = face->glyph;
            // advance.x counts 64ths of a pixel: 832 becomes 13.
            s = {int(g->bitmap.width), int(g->bitmap.rows), g->bitmap_left, g->bitmap_top, int(g->advance.x / 64),
                 int(g->lsb_delta), {}};
            // The step between bitmap rows is pitch, which may be larger than the width; copying
            // pixel by pixel removes the padding.
            for (int y = 0; y < s.rows; ++y)
                for (int x = 0; x < s.width; ++x)
                    s.coverage.push_back(g->bitmap.buffer[y * g->bitmap.pitch + x]);
        } else {
            s.width = -1;
        }
        FT_Done_Face(face);
        FT_Done_FreeType(lib);
        return s;
    }

    // Its bytes are used in place by the FreeType faces, so it has to outlive each provider and
    // each face opened on it.
    std::unique_ptr<MemoryFile> font;
    const VColor white{255, 255, 255, 255};
    const VColor black{0, 0, 0, 255};
};

TEST_F(TrueTypeProviderTest, GammaTable) {
    auto p = make(1, 14);
    // Both ends stay fixed and the middle is raised: coverage 64 becomes 98 and 128 becomes 158,
    // while 0 and 255 do not change.
    const std::pair<int, int> expected[] = {{0, 0}, {1, 5}, {2, 9}, {3, 11}, {4, 14}, {32, 60},
                                            {64, 98}, {128, 158}, {192, 209}, {254, 254}, {255, 255}};
    for (auto [c, value] : expected)
        EXPECT_EQ(p->gammaTable[c], value) << c;
}

TEST_F(TrueTypeProviderTest, GlyphBitmapPlacementAndAdvance) {
    for (int f : {1, 2}) {
        // The last argument is extra = 1, which shows up below as the + 1 on the expected advance.
        auto p = make(f, 20, 0, 0, 1);
        for (std::uint32_t c : {U'A', U'g', U'j', U'\u00C5'}) {
            const SlotFacts s = facts(c, 20 * f);
            // Stops for a missing glyph (-1) as well as for an empty one (0), since neither has
            // pixels to compare.
            ASSERT_GT(s.width, 0);
            FontQuad2Glyph entry;
            ASSERT_TRUE(p->rasteriseGlyph(c, entry, cache.get(), white, black)) << c;
            const Quad* q = entry.skin;
            ASSERT_EQ(q->pixelRect.width(), s.width);
            ASSERT_EQ(q->pixelRect.height(), s.rows);
            for (int y = 0; y < s.rows; ++y) {
                for (int x = 0; x < s.width; ++x) {
                    // The coverage passes through the gamma table and becomes the alpha of the
                    // white fill. Zero coverage must give the pixel value 0, not white with alpha
                    // 0.
                    const std::uint8_t v = s.coverage[std::size_t(y * s.width + x)];
                    const std::uint32_t expected =
                        v == 0 ? 0u : blendArgbOver(0, rgba(255, 255, 255, p->gammaTable[v]));
                    ASSERT_EQ(pixel(q, x, y), expected) << c << " at " << x << "," << y;
                }
            }
            // The copy read through gpuPixel must agree with the one read through pixel; one
            // sample in the middle of the bitmap is compared.
            EXPECT_EQ(gpuPixel(q, s.width / 2, s.rows / 2), pixel(q, s.width / 2, s.rows / 2));
            // The quad's left edge lies bitmap_left / f right of the pen, its top
            // bitmap_top / f above the baseline.
            float left = -q->origin.x - q->width / 2, top = -q->origin.y + q->height / 2;
            // At f = 2 an advance of 27 goes to 28, is halved to 14 and gets the extra 1, giving
            // 15; an advance of 26 gives 13 + 1 = 14.
            int advance = (f == 2 ? (s.advance + 1) / 2 * 2 : s.advance) / f + 1;
            // With a negative lsb_delta at single scale the provider moves the quad one pixel left
            // and shortens the advance by one. A bitmap_left of 2 then appears as an edge at 1, so
            // 1 is added back before comparing.
            if (f == 1 && s.lsbDelta < 0) {
                left += 1.0f;
                advance -= 1;
            }
            EXPECT_FLOAT_EQ(left, float(s.left) / float(f)) << c;
            EXPECT_FLOAT_EQ(top, float(s.top) / float(f)) << c;
            EXPECT_EQ(entry.advance, advance) << c;
        }
    }
}

TEST_F(TrueTypeProviderTest, UnmappedCodePointsAreDeclinedUntouched) {
    auto p = make(1, 14);
    for (std::uint32_t c : {0x3042u, 0xE0FFu, 0x10FFFDu}) {
        // A precondition on the font: if it had the glyph, the provider would rightly accept it
        // and the checks below would mean nothing.
        ASSERT_EQ(facts(c, 14).width, -1) << "the font must lack " << c;
        Quad marker;
        // The marker address and 77 are values the provider would not produce, so any write to the
        // entry shows even though the call returns false.
        FontQuad2Glyph entry{&marker, 77};
        EXPECT_FALSE(p->rasteriseGlyph(c, entry, cache.get(), white, black));
        EXPECT_EQ(entry.skin, &marker);
        EXPECT_EQ(entry.advance, 77);
    }
    // Has to come before any accepted glyph, because an accepted one takes room in the cache.
    EXPECT_EQ(cache->pages.childCount, 0) << "nothing reserved";
    FontQuad2Glyph entry;
    // 'A' is mapped, so the call gets past the point where unknown characters are declined and
    // reaches the assertion on the null cache.
    EXPECT_NE(fatalText([&] { p->rasteriseGlyph(U'A', entry, nullptr, white, black); }).find("Assertion failed."),
              std::string::npos);
}

TEST_F(TrueTypeProviderTest, SpacesAndInvisibleMarksTakeRoomButDrawNothing) {
    auto p = make(1, 20, 1, 1);
    FontQuad2Glyph space;
    ASSERT_TRUE(p->rasteriseGlyph(U' ', space, cache.get(), white, black));
    // The space has no bitmap, so only the margin is left: 0 + 2 * radius 1 = 2 in each direction.
    // The advance grows by the radius only once.
    EXPECT_EQ(space.skin->pixelRect.width(), 2);
    EXPECT_EQ(space.skin->pixelRect.height(), 2);
    EXPECT_EQ(space.advance, facts(U' ', 20).advance + 1);
    // U+200C to U+200F are the zero-width joiners and the direction marks. A font may hold a
    // picture for them; its width is kept, but each pixel must stay transparent.
    for (std::uint32_t c = 0x200C; c <= 0x200F; ++c) {
        const SlotFacts s = facts(c, 20);
        if (s.width < 0)
            continue; // the font leaves this mark to the next provider
        FontQuad2Glyph mark;
        ASSERT_TRUE(p->rasteriseGlyph(c, mark, cache.get(), white, black));
        EXPECT_EQ(mark.skin->pixelRect.width(), s.width + 2);
        for (int y = 0; y < mark.skin->pixelRect.height(); ++y)
            for (int x = 0; x < mark.skin->pixelRect.width(); ++x)
                ASSERT_EQ(pixel(mark.skin, x, y), 0u);
    }
}

TEST_F(TrueTypeProviderTest, OutlineOnlyGlyphLacksTheRadiusInItsAdvance) {
    auto p = make(1, 20, 1, 2);
    const SlotFacts s = facts(U'I', 20);
    FontQuad2Glyph filled, hollow;
    ASSERT_TRUE(p->rasteriseGlyph(U'I', filled, cache.get(), white, VColor{255, 0, 0, 255}));
    // Alpha 0 in the first colour switches the body off and leaves only the outline.
    ASSERT_TRUE(p->rasteriseGlyph(U'I', hollow, cache.get(), VColor{255, 255, 255, 0}, VColor{255, 0, 0, 255}));
    // Applies because the scale is 1: a negative lsb_delta takes one pixel off the advance.
    const int lsbFix = s.lsbDelta < 0 ? 1 : 0;
    EXPECT_EQ(filled.advance, s.advance + 1 - lsbFix);
    EXPECT_EQ(hollow.advance, s.advance - lsbFix);
    // The bitmap still has the margin on both sides; only the advance leaves the radius out.
    EXPECT_EQ(hollow.skin->pixelRect.width(), s.width + 2);
    // The middle of the stem: fully covered, so the outline alone is opaque red
    // there and the filled glyph white over it.
    const int x = 1 + s.width / 2, y = 1 + s.rows / 2;
    EXPECT_EQ(pixel(hollow.skin, x, y), rgba(255, 0, 0, 255));
    EXPECT_EQ(pixel(filled.skin, x, y), rgba(255, 255, 255, 255));
    // Outside the bitmap the outline's margin is red and partly covered.
    EXPECT_EQ(rgbOf(pixel(hollow.skin, 0, y)), rgbOf(rgba(255, 0, 0, 0)));
    // The colour alone would not prove an outline, since a red pixel with alpha 0 has the same
    // rgb.
    EXPECT_GT(alphaOf(pixel(hollow.skin, 0, y)), 0u);

    // No body and no outline: an empty glyph with the normal advance.
    auto plain = make(1, 20);
    FontQuad2Glyph empty;
    ASSERT_TRUE(plain->rasteriseGlyph(U'I', empty, cache.get(), VColor{255, 255, 255, 0}, black));
    EXPECT_EQ(empty.advance, s.advance - lsbFix);
    // The same spot was opaque in the two glyphs above, so a 0 here shows that nothing was drawn.
    EXPECT_EQ(pixel(empty.skin, s.width / 2, s.rows / 2), 0u);
}

TEST_F(TrueTypeProviderTest, ShadingAndTheClassicLook) {
    auto p = make(1, 40, 0, 0, 0, 1);
    FontQuad2Glyph entry;
    ASSERT_TRUE(p->rasteriseGlyph(U'H', entry, cache.get(), white, black));
    const int h = entry.skin->pixelRect.height();
    // The left stem of H is covered top to bottom: its greys darken upwards.
    const int x = 3;
    // Makes sure column 3 really lies in the stem at this font size; otherwise the brightness
    // comparison would read background pixels.
    ASSERT_EQ(alphaOf(pixel(entry.skin, x, 1)), 255u);
    EXPECT_LT(rgbOf(pixel(entry.skin, x, 2)) & 0xFF, rgbOf(pixel(entry.skin, x, h - 1)) & 0xFF);
    EXPECT_EQ(pixel(entry.skin, x, 0), rgba(255, 255, 255, 255)) << "the top row keeps the fill";

    // Construction with shading, radius 1 and style 1 succeeds; the assertion comes only when a
    // glyph is rasterised.
    auto outlined = make(1, 20, 1, 1, 0, 1);
    EXPECT_NE(fatalText([&] { outlined->rasteriseGlyph(U'H', entry, cache.get(), white, black); })
                  .find("Assertion failed."),
              std::string::npos);

    // The flag is on while the provider is built and while it draws, and off again before the
    // pixels are checked.
    vek->b2002mode = true;
    auto classic = make(1, 20);
    ASSERT_TRUE(classic->rasteriseGlyph(U'O', entry, cache.get(), VColor{255, 128, 0, 255}, black));
    vek->b2002mode = false;
    bool sawPartial = false;
    const SlotFacts s = facts(U'O', 20);
    for (int y = 0; y < s.rows; ++y) {
        for (int xx = 0; xx < s.width; ++xx) {
            const std::uint32_t a = classic->gammaTable[s.coverage[std::size_t(y * s.width + xx)]];
            const std::uint32_t px = pixel(entry.skin, xx, y);
            // In this mode pixels are either fully transparent or fully opaque, with the limit at
            // a gamma-corrected coverage of 16. Above it the coverage darkens the colour instead
            // of lowering the alpha.
            if (a < 16) {
                ASSERT_EQ(alphaOf(px), 0u);
                continue;
            }
            ASSERT_EQ(alphaOf(px), 255u);
            // blendArgbOver onto transparent black, then scaled by alpha.
            const std::uint32_t red = 255 * a / 255, green = 128 * a / 255;
            // Coverage counts twice. For a = 128 red is first 255 * 128 / 255 = 128, then 128 /
            // 255 * 128 = 64 after truncation. Red is in the lowest byte and green in the next.
            ASSERT_EQ(px & 0xFF, std::uint32_t(float(red) / 255.0f * float(a)));
            ASSERT_EQ((px >> 8) & 0xFF, std::uint32_t(float(green) / 255.0f * float(a)));
            sawPartial = sawPartial || a < 255;
        }
    }
    // Where a is 255 the scaling changes nothing, so the comparison proves the darkening only if
    // some partly covered pixel was seen.
    EXPECT_TRUE(sawPartial);
}

TEST_F(TrueTypeProviderTest, EvenRoundingOfAdvancesAtDoubleScale) {
    // Whatever the glyph: with f = 2 the advance is (a + 1) rounded down to
    // even, halved; the digits of a bold face differ in width from 'i'.
    for (std::uint32_t c : {U'i', U'1', U'W', U'.'}) {
        auto p = make(2, 10);
        const SlotFacts s = facts(c, 20);
        FontQuad2Glyph entry;
        ASSERT_TRUE(p->rasteriseGlyph(c, entry, cache.get(), white, black));
        // An advance of 11 gives 6, and 12 gives 6 as well. lsb_delta plays no part at double
        // scale.
        EXPECT_EQ(entry.advance, (s.advance + 1) / 2) << c;
    }
}

TEST_F(TrueTypeProviderTest, ProvidersShareOneLibrary) {
    // Holds only if every provider made earlier in this process has been destroyed.
    ASSERT_EQ(FontQuad2ProviderTruetype::library, nullptr);
    auto first = make(1, 14);
    auto second = std::make_unique<FontQuad2ProviderTruetype>(0, 0, 0, 0, font.get(), 20, 1.0f, 1.0f);
    EXPECT_EQ(FontQuad2ProviderTruetype::libraryRefCount, 2);
    // The library must survive the first release, because the second provider's face belongs to
    // it; the glyph drawn below shows that the face still works.
    first.reset();
    EXPECT_NE(FontQuad2ProviderTruetype::library, nullptr);
    FontQuad2Glyph entry;
    EXPECT_TRUE(second->rasteriseGlyph(U'A', entry, cache.get(), white, black));
    second.reset();
    EXPECT_EQ(FontQuad2ProviderTruetype::library, nullptr);
    EXPECT_EQ(FontQuad2ProviderTruetype::libraryRefCount, 0);
    // After the count has dropped to zero, a new provider must be able to start the library again.
    auto third = make(1, 14);
    EXPECT_NE(FontQuad2ProviderTruetype::library, nullptr);
}

TEST_F(TrueTypeProviderTest, MissingOrDamagedFontFileStopsTheProgram) {
    MemoryFile empty(U"", 0);
    const std::string text = fatalText([&] { FontQuad2ProviderTruetype(0, 0, 0, 0, &empty, 14, 1.0f, 1.0f); });
    // The message quotes the failing statement as it is written in the provider, so rewording that
    // call changes this text too.
    EXPECT_NE(text.find("Error: `FT_Err_Invalid_Argument` Statement: `FT_New_Memory_Face(library, "
                        "fileTTF->block.pData, fileTTF->block.size, 0, &face)`"),
              std::string::npos)
        << text;
    // A constructor that throws gets no destructor call, so it has to release its hold on the
    // library itself.
    EXPECT_EQ(FontQuad2ProviderTruetype::library, nullptr) << "the failed provider gave its hold back";
    writeFile("junk.ttf", std::string(64, 'x'));
    MemoryFile junk(U"junk.ttf", 0);
    // Only the prefix is compared, because the exact error code for junk bytes is FreeType's
    // choice.
    EXPECT_NE(fatalText([&] { FontQuad2ProviderTruetype(0, 0, 0, 0, &junk, 14, 1.0f, 1.0f); }).find("FT_Err_"),
              std::string::npos);
    EXPECT_EQ(FontQuad2ProviderTruetype::libraryRefCount, 0);
}

TEST_F(TrueTypeProviderTest, FreeTypeErrorNames) {
    EXPECT_EQ(FontQuad2ProviderTruetype::freeTypeErrorName(0x00), U"FT_Err_Ok");
    EXPECT_EQ(FontQuad2ProviderTruetype::freeTypeErrorName(0x06), U"FT_Err_Invalid_Argument");
    EXPECT_EQ(FontQuad2ProviderTruetype::freeTypeErrorName(0x17), U"FT_Err_Invalid_Pixel_Size");
    EXPECT_EQ(FontQuad2ProviderTruetype::freeTypeErrorName(0x40), U"FT_Err_Out_Of_Memory");
    EXPECT_EQ(FontQuad2ProviderTruetype::freeTypeErrorName(0xBA), U"FT_Err_Corrupted_Font_Glyphs");
    // The groups of FreeType's public list; the library may name a few more
    // codes of its own (newer versions add some), which keep their names.
    const std::pair<int, int> groups[] = {{0x00, 0x0C}, {0x10, 0x17}, {0x20, 0x28}, {0x30, 0x31},
                                          {0x40, 0x41}, {0x51, 0x58}, {0x60, 0x63}, {0x70, 0x70},
                                          {0x80, 0x9D}, {0xA0, 0xA4}, {0xB0, 0xBA}};
    int known = 0;
    for (auto [from, to] : groups) {
        for (int code = from; code <= to; ++code) {
            const VString name = FontQuad2ProviderTruetype::freeTypeErrorName(code);
            // rfind with position 0 can match only at the start, which makes it a prefix test.
            EXPECT_EQ(name.rfind(U"FT_Err_", 0), 0u) << code;
            ++known;
        }
    }
    // Checks the ranges above rather than the provider: 13 + 8 + 9 + 2 + 2 + 8 + 4 + 1 + 30 + 5 +
    // 11 = 93.
    EXPECT_EQ(known, 93);
    for (int code : {0x0D, 0x19, 0x42, 0xBB, 0xFF})
        EXPECT_NE(fatalText([&] { FontQuad2ProviderTruetype::freeTypeErrorName(code); }).find("Unknown FreeType error"),
                  std::string::npos)
            << code;
    // The number is shown in lower-case hex, padded to eight digits.
    EXPECT_NE(fatalText([] { FontQuad2ProviderTruetype::freeTypeErrorName(0x0D); })
                  .find("Unknown FreeType error: 0000000d"),
              std::string::npos);
    // A negative code is widened to 64 bits with its sign, so -2 shows sixteen digits instead of
    // eight.
    EXPECT_NE(fatalText([] { FontQuad2ProviderTruetype::freeTypeErrorName(-2); })
                  .find("Unknown FreeType error: fffffffffffffffe"),
              std::string::npos);
}

} // namespace
} // namespace rendertest
