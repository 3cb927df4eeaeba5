/*
 * Checks the outline kernels, the glyph shading and the box glyph of the font providers against
 * exact pixel values. The font scale in vek->hq2x_font is set before a provider is built, because
 * construction scales the outline radius by it, and the shading distance and glyph size follow it
 * too. Kernels are read from a provider that draws nothing, shading runs on a plain memory image,
 * and the box glyph goes through a glyph cache whose page and GPU copy are both read back. Bad
 * arguments are checked by the text of the fatal error they raise.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/MemoryImageFile.h"
#include "engine/render/font/FontQuad2ProviderNull.h"
#include "tests/render/GlyphTestFixture.h"

namespace rendertest {
namespace {

// The base alone: a provider that declines everything.
class KernelOnly : public FontQuad2Provider {
public:
    KernelOnly(int radius, int style) : FontQuad2Provider(radius, style, 0, 0) {}
    bool rasteriseGlyph(std::uint32_t, FontQuad2Glyph&, FontQuad2GlyphCache*, VColor, VColor) override { return false; }
};

// Copies the kernel into a vector because the provider, and the kernel it holds, end with this
// call. Radius 1 at scale 1 gives 3 x 3 = 9 entries.
std::vector<int> kernelOf(int radius, int style) {
    KernelOnly p(radius, style);
    return std::vector<int>(p.pOutlineKernel.get(), p.pOutlineKernel.get() + p.kernelSize * p.kernelSize);
}

using GlyphProviderTest = GlyphFixture;

TEST_F(GlyphProviderTest, OutlineKernelsOfDiscAndSoftStyles) {
    vek->hq2x_font = 1;
    EXPECT_EQ(kernelOf(1, 1), (std::vector<int>{132, 255, 132, 255, 255, 255, 132, 255, 132}));
    EXPECT_EQ(kernelOf(1, 2), (std::vector<int>{0, 21, 0, 21, 255, 21, 0, 21, 0}));
    EXPECT_EQ(kernelOf(2, 2), (std::vector<int>{0,  5,  10,  5,  0,  5, 31, 53, 31, 5, 10, 53, 127,
                                                53, 10, 5,   31, 53, 31, 5, 0,  5,  10, 5,  0}));
    // In this 5 x 5 kernel index 0 is a corner, 1 and 5 are its two neighbours, and 12 = 2 * 5 + 2
    // is the centre.
    const std::vector<int> disc2 = kernelOf(2, 1);
    EXPECT_EQ(disc2[0], 30) << "corner";
    EXPECT_EQ(disc2[1], 193) << "beside the corner";
    EXPECT_EQ(disc2[5], 193);
    EXPECT_EQ(disc2[12], 255);

    vek->hq2x_font = 2;
    KernelOnly scaled(1, 2);
    EXPECT_EQ(scaled.outlineRadius, 2);
    EXPECT_EQ(scaled.kernelSize, 5);
    const std::vector<int> viaScale = kernelOf(1, 2);
    // The scale must be back at 1 before the comparison kernel is built, or its radius of 2 would
    // be scaled as well.
    vek->hq2x_font = 1;
    EXPECT_EQ(viaScale, kernelOf(2, 2)) << "radius 1 at f = 2 is r = 2";
}

TEST_F(GlyphProviderTest, RadiusZeroHasNoKernelAndBadArgumentsStopTheProgram) {
    vek->hq2x_font = 1;
    // Without a radius the style is not checked: style 3 passes here but is fatal with radius 1
    // below.
    for (int style : {0, 1, 3}) {
        KernelOnly p(0, style);
        EXPECT_EQ(p.kernelSize, 0);
        EXPECT_EQ(p.pOutlineKernel, nullptr);
    }
    EXPECT_NE(fatalText([] { KernelOnly(-1, 1); }).find("Assertion failed."), std::string::npos);
    EXPECT_NE(fatalText([] { KernelOnly(1, 0); }).find("Assertion failed."), std::string::npos);
    EXPECT_NE(fatalText([] { KernelOnly(1, 3); }).find("Unhandled outline style."), std::string::npos);
}

TEST_F(GlyphProviderTest, ShadingPaintsAGradientOneUnitBelowCoveredPixels) {
    for (int f : {1, 2}) {
        vek->hq2x_font = f;
        KernelOnly p(0, 0);
        // The image is wider and taller than the 3 x 8 rectangle, so a write outside it shows.
        MemoryImageFile image(4, 12);
        image.fillRect(nullptr, VColor{0, 0, 0, 255});
        image.row(0)[0] = rgba(10, 20, 30, 0); // uncovered: the pixel below turns white
        // Alpha 51 is a fifth of 255. At f = 1 the pixel below gets 255 - 28 * 0.2 = 249.4, cut to
        // 249; at f = 2 it gets 255 - 14 * 0.2 = 252.2, cut to 252.
        image.row(1)[2] = rgba(10, 20, 30, 51);
        p.applyShading(image, IntRect(0, 0, 3, 8));
        // Row y sets row y + f with 255 - k * a / 255, k = (8 - y) * 4 / f.
        const int k0 = 32 / f;
        EXPECT_EQ(image.row(f)[1], rgba(255 - k0, 255 - k0, 255 - k0, 255)) << f;
        EXPECT_EQ(image.row(f)[0], rgba(255, 255, 255, 255)) << "alpha 0 above gives white, alpha stays";
        const int k1 = 28 / f;
        const std::uint32_t v1 = std::uint32_t(255.0f - float(k1) * (51.0f / 255.0f));
        EXPECT_EQ(image.row(1 + f)[2], rgba(v1, v1, v1, 255)) << f;
        EXPECT_EQ(image.row(0)[1], rgba(0, 0, 0, 255)) << "the top row keeps its colour";
        // The last row that shades another is y = 7 - f, which sets row 7.
        EXPECT_EQ(image.row(8)[1], rgba(0, 0, 0, 255)) << "nothing below the rectangle";
        EXPECT_EQ(image.row(5)[3], rgba(0, 0, 0, 255)) << "nothing right of it";
        // No row of a rectangle at most f rows high qualifies.
        MemoryImageFile flat(2, 4);
        flat.fillRect(nullptr, VColor{1, 2, 3, 255});
        p.applyShading(flat, IntRect(0, 0, 2, f));
        for (int y = 0; y < 4; ++y)
            EXPECT_EQ(flat.row(y)[0], rgba(1, 2, 3, 255));
    }
}

TEST_F(GlyphProviderTest, NullProviderDrawsACheckerboardBoxOnTheBaseline) {
    for (int f : {1, 2}) {
        makeCache(f);
        FontQuad2ProviderNull provider;
        // Declared inside the loop because the next makeCache destroys the cache this glyph was
        // drawn into.
        FontQuad2Glyph entry;
        ASSERT_TRUE(provider.rasteriseGlyph(0x41, entry, cache.get(), VColor{255, 255, 255, 255}, VColor{}));
        ASSERT_NE(entry.skin, nullptr);
        EXPECT_EQ(entry.advance, 9);
        EXPECT_EQ(entry.skin->pixelRect, IntRect(0, 0, 8 * f, 8 * f));
        EXPECT_FLOAT_EQ(entry.skin->width, 8.0f);
        EXPECT_FLOAT_EQ(entry.skin->origin.x, -4.0f) << "lower-left corner on the pen";
        EXPECT_FLOAT_EQ(entry.skin->origin.y, -4.0f);
        const std::uint32_t white = rgba(255, 255, 255, 255), black = rgba(0, 0, 0, 255);
        EXPECT_EQ(pixel(entry.skin, 0, 0), white);
        EXPECT_EQ(pixel(entry.skin, f - 1, f - 1), white);
        // Squares are f pixels wide. Column 8 * f - 1 lies in square 7, which is black in the top
        // row, while the last corner is square (7, 7), whose even sum makes it white.
        EXPECT_EQ(pixel(entry.skin, f, 0), black);
        EXPECT_EQ(pixel(entry.skin, 8 * f - 1, 0), black);
        EXPECT_EQ(pixel(entry.skin, 8 * f - 1, 8 * f - 1), white);
        EXPECT_EQ(gpuPixel(entry.skin, f, 0), black) << "uploaded";

        // An outline-only font: the box keeps its space and advance, empty.
        FontQuad2Glyph hollow;
        ASSERT_TRUE(provider.rasteriseGlyph(0x42, hollow, cache.get(), VColor{255, 255, 255, 0}, VColor{}));
        EXPECT_EQ(hollow.advance, 9);
        EXPECT_EQ(hollow.skin->pixelRect.width(), 8 * f);
        for (int y = 0; y < 8 * f; ++y)
            for (int x = 0; x < 8 * f; ++x)
                ASSERT_EQ(pixel(hollow.skin, x, y), 0u);
    }
    FontQuad2ProviderNull provider;
    FontQuad2Glyph entry;
    EXPECT_NE(fatalText([&] { provider.rasteriseGlyph(1, entry, nullptr, VColor{}, VColor{}); }).find("Assertion failed."),
              std::string::npos);
}

} // namespace
} // namespace rendertest
