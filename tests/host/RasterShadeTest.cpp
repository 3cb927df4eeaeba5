// What the rasterizer writes into covered pixels: texture sampling (point and
// bilinear, wrapping), perspective-correct interpolation, the pixel routines
// and the three blend equations, all checked pixel for pixel against
// reference formulas.

#include "host/raster/BuiltinShaders.h"
#include "host/raster/DrawQueue.h"
#include "host/raster/Rasterizer.h"
#include "host/raster/SpanKernels.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

using namespace host::raster;

namespace {

using Rgba = std::array<int, 4>;

// Channel 0 lands in the lowest byte, so {1, 2, 3, 255} packs to 0xFF030201. Each channel must
// already lie in 0..255: nothing is masked, and a larger value would spill into the channel above
// it.
std::uint32_t word(Rgba c)
{
    // Channel 3 is converted to unsigned before its shift, because 255 << 24 does not fit in a
    // signed 32-bit int.
    return static_cast<std::uint32_t>(c[0] | c[1] << 8 | c[2] << 16) | static_cast<std::uint32_t>(c[3]) << 24;
}

// Inverse of word(). The top byte needs no mask, since shifting an unsigned word right fills with
// zeros.
Rgba rgba(std::uint32_t w)
{
    return {static_cast<int>(w & 0xFF), static_cast<int>(w >> 8 & 0xFF), static_cast<int>(w >> 16 & 0xFF),
            static_cast<int>(w >> 24)};
}

// Reference rounding to the nearest integer. For a whole-number num the quotient never falls
// exactly on a half, because 255 is odd, so the direction of ties does not matter: 26870 / 255 =
// 105.37 gives 105.
int roundDiv255(double num) { return static_cast<int>(std::floor(num / 255.0 + 0.5)); }

// One render target, one optional texture and the rasterizer that joins them. The state holds raw
// pointers into the two vectors, so neither may be resized after it is set up, and a copied state
// still points into the scene it came from.
struct Scene {
    int width, height;
    std::vector<std::uint32_t> target;
    std::vector<std::uint32_t> texels;
    int texWidth = 0, texHeight = 0;
    DrawState state;
    Rasterizer raster;

    Scene(int w, int h, std::uint32_t clear = 0) : width(w), height(h), target(static_cast<std::size_t>(w) * h, clear)
    {
        // Rows are packed without padding, which pixel() and the tests' own y * width + x indexing
        // rely on.
        state.target = {target.data(), w, h, w};
        state.viewport = {0, 0, static_cast<float>(w), static_cast<float>(h)};
    }
    void setTexture(int w, int h, std::vector<std::uint32_t> pixels)
    {
        texWidth = w;
        texHeight = h;
        // The texels move into the member before their address is taken, so the pointer in the
        // state stays good for as long as the scene keeps this vector. The caller must supply w *
        // h pixels in row order.
        texels = std::move(pixels);
        state.texture = {texels.data(), w, h, w};
    }
    // Maps a pixel position to clip space, with y flipped so that row 0 is at the top. Multiplying
    // by w cancels the later perspective divide, so depth leaves the screen position alone: x = 2
    // in a width of 8 gives -0.5 at w = 1 and -2 at w = 4, and -2 / 4 is -0.5 again.
    ClipVertex at(double x, double y, float u, float v, float w = 1.0f) const
    {
        ClipVertex c;
        c.x = static_cast<float>((x / width * 2 - 1) * w);
        c.y = static_cast<float>((1 - y / height * 2) * w);
        c.w = w;
        c.u = u;
        c.v = v;
        return c;
    }
    // Axis-aligned quad from (x0, y0) to (x1, y1) with texture corners (u0, v0)-(u1, v1).
    void quad(double x0, double y0, double x1, double y1, float u0, float v0, float u1, float v1)
    {
        // A failed assertion here returns from quad() only; the calling test carries on and then
        // fails on its pixel checks as well.
        ASSERT_TRUE(raster.begin(state));
        const ClipVertex a = at(x0, y0, u0, v0), b = at(x1, y0, u1, v0), c = at(x0, y1, u0, v1),
                         d = at(x1, y1, u1, v1);
        // Both triangles share the edge b-c and are listed in the same winding order. Pixels on
        // that diagonal must be painted exactly once, which the blending tests would notice.
        raster.drawTriangle(a, b, c);
        raster.drawTriangle(b, d, c);
    }
    Rgba pixel(int x, int y) const { return rgba(target[static_cast<std::size_t>(y) * width + x]); }
};

// Makes each texel identify its own position: red encodes the column and green the row. Sizes must
// stay at 16 or below each way, since x = 16 would give 257 and overflow into the next channel.
std::vector<std::uint32_t> numberedTexels(int w, int h)
{
    std::vector<std::uint32_t> t;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t.push_back(word({x * 16 + 1, y * 16 + 2, x + y, 255}));
    return t;
}

} // namespace

TEST(RasterShadeTest, PointSamplingWrapsInBothDirections)
{
    Scene s(8, 8);
    s.setTexture(4, 4, numberedTexels(4, 4));
    s.state.shader = PixelShaderKind::Textured;
    // Pixel 0 has its centre at u = -0.875, which is -3.5 in texels; the floor is -4 and wraps to
    // column 0. Truncating towards zero would pick column 1 instead.
    s.quad(0, 0, 8, 8, -1.0f, 1.0f, 1.0f, 3.0f); // two repeats each way, starting below 0
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(s.target[y * 8 + x], s.texels[(y % 4) * 4 + x % 4]) << x << "," << y;
}

TEST(RasterShadeTest, PointSamplingWrapsTexturesOfAnySize)
{
    Scene s(6, 3);
    s.setTexture(3, 3, numberedTexels(3, 3)); // not a power of two
    s.state.shader = PixelShaderKind::Textured;
    // Pixel 4 samples u = 4.5 / 6 * 2 = 1.5, or 4.5 in texels, so column 4 wraps to column 1.
    // Sampling in the middle of texels keeps rounding errors from changing the result.
    s.quad(0, 0, 6, 3, 0.0f, 0.0f, 2.0f, 1.0f);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x)
            ASSERT_EQ(s.target[y * 6 + x], s.texels[y * 3 + x % 3]) << x << "," << y;
}

TEST(RasterShadeTest, BilinearWeighsTheFourNearestTexelsAndWraps)
{
    // A 2 x 2 texture stretched over 4 x 4 pixels: sample points fall a quarter
    // or three quarters between texel centres, and the outer ones wrap.
    const std::vector<std::uint32_t> tex = {word({0, 0, 0, 255}), word({200, 100, 40, 255}),
                                            word({80, 240, 0, 0}), word({255, 255, 255, 255})};
    // The same picture is drawn from a power-of-two width and from a width of 6, so both ways of
    // wrapping must meet one set of expected values.
    for (bool pow2 : {true, false}) {
        Scene s(4, 4);
        std::vector<std::uint32_t> t = tex;
        int tw = 2;
        if (!pow2) { // the same texels repeated three times across: 6 x 2, mapped over u 0..3
            t = {tex[0], tex[1], tex[0], tex[1], tex[0], tex[1], tex[2], tex[3], tex[2], tex[3], tex[2], tex[3]};
            tw = 6;
        }
        s.setTexture(tw, 2, t);
        s.state.shader = PixelShaderKind::Textured;
        s.state.filter = FilterKind::Bilinear;
        // With six columns, u ends at 1/3 so that the four pixels still span two texels. The
        // neighbour to the left of column 0 is then column 5, which holds the same texel as column
        // 1 of the narrow texture.
        s.quad(0, 0, 4, 4, 0.0f, 0.0f, pow2 ? 1.0f : 1.0f / 3.0f, 1.0f);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                // texel-space sample point x/2 - 0.25, y/2 - 0.25
                const double tx = x / 2.0 - 0.25, ty = y / 2.0 - 0.25;
                // Floor, not a cast: at x = 0 the sample point is -0.25, which must give x0 = -1
                // and fx = 0.75 rather than x0 = 0 with a negative weight.
                const int x0 = static_cast<int>(std::floor(tx)), y0 = static_cast<int>(std::floor(ty));
                const double fx = tx - x0, fy = ty - y0;
                // The % operator keeps the sign of its left operand, so -1 % 2 is -1; adding 2 and
                // reducing again turns it into 1.
                auto texel = [&](int xx, int yy) { return rgba(tex[((yy % 2 + 2) % 2) * 2 + (xx % 2 + 2) % 2]); };
                const Rgba p = s.pixel(x, y);
                for (int ch = 0; ch < 4; ++ch) {
                    // Pixel (0, 0) has fx = fy = 0.75, so its weights are 1/16, 3/16, 3/16 and
                    // 9/16. In red that is 255/16 + 80 * 3/16 + 200 * 3/16 + 0 = 68.44, which
                    // rounds to 68.
                    const double v = texel(x0, y0)[ch] * (1 - fx) * (1 - fy) + texel(x0 + 1, y0)[ch] * fx * (1 - fy) +
                                     texel(x0, y0 + 1)[ch] * (1 - fx) * fy + texel(x0 + 1, y0 + 1)[ch] * fx * fy;
                    ASSERT_EQ(p[ch], static_cast<int>(std::floor(v + 0.5)))
                        << (pow2 ? "pow2 " : "npot ") << x << "," << y << " ch " << ch;
                }
            }
    }
}

TEST(RasterShadeTest, BilinearAtTexelCentresReadsTexelsUnchanged)
{
    // One texel per pixel, sampled at texel centres: bilinear equals point.
    Scene s(16, 4);
    s.setTexture(16, 4, numberedTexels(16, 4));
    s.state.shader = PixelShaderKind::Textured;
    s.state.filter = FilterKind::Bilinear;
    // Pixel x samples (x + 0.5) / 16 * 16 - 0.5 = x in texel space, so both fractions are zero and
    // a single texel carries the full weight.
    s.quad(0, 0, 16, 4, 0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_EQ(s.target, s.texels);
}

TEST(RasterShadeTest, TextureCoordinatesArePerspectiveCorrect)
{
    // A quad whose right edge lies four times as deep as its left edge, with
    // the texture's u running 0..1 across. On screen, u follows
    // (s / 4) / ((1 - s) + s / 4) at the fraction s of the width, not s.
    constexpr int kW = 64;
    Scene s(kW, 4);
    // Red equals the column number, so the red value of a pixel tells directly which column was
    // sampled.
    std::vector<std::uint32_t> ramp;
    for (int x = 0; x < 256; ++x)
        ramp.push_back(word({x, 0, 0, 255}));
    s.setTexture(256, 1, ramp);
    s.state.shader = PixelShaderKind::Textured;
    ASSERT_TRUE(s.raster.begin(s.state));
    // The right-hand corners have w = 4, but at() scales their positions to match, so the quad
    // still fills the target as a plain rectangle and only the interpolation of u changes.
    const ClipVertex a = s.at(0, 0, 0, 0, 1), b = s.at(kW, 0, 1, 0, 4), c = s.at(0, 4, 0, 0, 1),
                     d = s.at(kW, 4, 1, 0, 4);
    s.raster.drawTriangle(a, b, c);
    s.raster.drawTriangle(b, d, c);
    for (int x = 0; x < kW; ++x) {
        const double sx = (x + 0.5) / kW;
        // Halfway across, u = 0.125 / (0.5 + 0.125) = 0.2, which is column 51 of 256.
        const double u = (sx / 4) / ((1 - sx) + sx / 4);
        const int expected = static_cast<int>(std::floor(u * 256));
        // One column of tolerance, because u * 256 can fall close to a texel boundary, where a
        // tiny float error selects the neighbour.
        for (int y = 0; y < 4; ++y)
            ASSERT_NEAR(s.pixel(x, y)[0], expected, 1) << x << "," << y;
    }
    EXPECT_LT(s.pixel(kW / 2, 0)[0], 60); // affine interpolation would give about 128
}

TEST(RasterShadeTest, VertexColoursAreInterpolatedAndMultipliedByTheColorization)
{
    Scene s(8, 8);
    s.state.shader = PixelShaderKind::Solid;
    s.state.colorization[0] = 1.0f;
    s.state.colorization[1] = 0.5f;
    s.state.colorization[2] = 1.0f;
    s.state.colorization[3] = 1.0f;
    ASSERT_TRUE(s.raster.begin(s.state));
    ClipVertex a = s.at(0, 0, 0, 0), b = s.at(8, 0, 0, 0), c = s.at(0, 8, 0, 0), d = s.at(8, 8, 0, 0);
    // Red is the only channel that differs between corners. Vertex alpha is left at its default,
    // which has to count as 1 for the alpha check below to hold.
    a.r = c.r = 0, b.r = d.r = 1; // red grows left to right
    a.g = b.g = c.g = d.g = 1;
    a.b = b.b = c.b = d.b = 0;
    s.raster.drawTriangle(a, b, c);
    s.raster.drawTriangle(b, d, c);
    for (int x = 0; x < 8; ++x) {
        const Rgba p = s.pixel(x, 3);
        // Interpolation is evaluated at pixel centres: x = 0 gives 0.5 / 8 * 255 = 15.94, so 16
        // and not 0.
        EXPECT_EQ(p[0], static_cast<int>(std::floor((x + 0.5) / 8 * 255 + 0.5))) << x;
        EXPECT_EQ(p[1], 128); // 1 * 0.5 -> 127.5 rounds up
        EXPECT_EQ(p[2], 0);
        EXPECT_EQ(p[3], 255);
    }
}

TEST(RasterShadeTest, EachBlendEquationOnKnownColours)
{
    struct Case {
        Rgba src, dst;
    };
    const Case cases[] = {
        {{200, 100, 50, 128}, {10, 20, 30, 64}},
        {{255, 255, 255, 255}, {0, 0, 0, 0}},
        {{90, 180, 30, 77}, {0, 0, 0, 0}}, // over transparent black: colour times coverage
        {{0, 0, 0, 0}, {40, 50, 60, 70}},
        {{250, 240, 230, 200}, {200, 210, 220, 230}}, // additive saturates
    };
    for (const Case& c : cases)
        for (BlendKind blend : {BlendKind::Replace, BlendKind::AlphaModulated, BlendKind::AlphaAdditive}) {
            // A fresh scene for each combination, cleared to the destination colour, so no earlier
            // blend result leaks into the next.
            Scene s(4, 4, word(c.dst));
            s.state.shader = PixelShaderKind::Solid;
            s.state.blend = blend;
            // The source colour enters as a float fraction and must quantise back to the same
            // byte, or the integer formulas below would not apply.
            for (int ch = 0; ch < 4; ++ch)
                s.state.colorization[ch] = c.src[ch] / 255.0f;
            s.quad(0, 0, 4, 4, 0, 0, 0, 0);
            Rgba expected;
            const int sa = c.src[3], da = c.dst[3];
            for (int ch = 0; ch < 3; ++ch) {
                const int sc = c.src[ch], dc = c.dst[ch];
                // For the first case in red, the modulated blend gives (200 * 128 + 10 * 127) /
                // 255 = 105 and the additive one (200 * 128 + 10 * 255) / 255 = 110. The additive
                // blend keeps the destination at full weight, so it needs the cap at 255.
                if (blend == BlendKind::Replace)
                    expected[ch] = sc;
                else if (blend == BlendKind::AlphaModulated)
                    expected[ch] = roundDiv255(sc * sa + dc * (255 - sa));
                else
                    expected[ch] = std::min(255, roundDiv255(sc * sa + dc * 255));
            }
            // Alpha has its own equation and is not weighted like the colours. With source 128
            // over destination 64, the modulated blend gives (128 * 191 + 64 * 255) / 255 = 160,
            // while the additive one simply adds up to 192.
            if (blend == BlendKind::Replace)
                expected[3] = sa;
            else if (blend == BlendKind::AlphaModulated)
                expected[3] = roundDiv255(sa * (255 - da) + da * 255); // INV_DEST_ALPHA, ONE
            else
                expected[3] = std::min(255, sa + da);
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x)
                    ASSERT_EQ(s.pixel(x, y), expected) << "blend " << static_cast<int>(blend);
        }
}

TEST(RasterShadeTest, DestinationAlphaEquationLetsTransparentShotsBeUndone)
{
    // Drawing with the modulated blend over transparent black leaves colour
    // times alpha and the alpha itself; dividing by alpha gives the colour back.
    Scene s(2, 2, 0);
    s.state.shader = PixelShaderKind::Solid;
    s.state.blend = BlendKind::AlphaModulated;
    const Rgba src = {240, 120, 60, 100};
    for (int ch = 0; ch < 4; ++ch)
        s.state.colorization[ch] = src[ch] / 255.0f;
    s.quad(0, 0, 2, 2, 0, 0, 0, 0);
    const Rgba p = s.pixel(1, 1);
    EXPECT_EQ(p[3], 100);
    // Red is stored as 240 * 100 / 255 = 94 and comes back as 239.7. A rounding error of up to 0.5
    // in the stored byte grows by 255 / 100 to about 1.3, hence the tolerance of 2.
    for (int ch = 0; ch < 3; ++ch)
        EXPECT_NEAR(std::min(255.0, p[ch] * (255.0 / p[3])), src[ch], 2.0) << ch;
    // A second layer over the first: alpha = a2 + a1 - a1 * a2 / 255.
    s.quad(0, 0, 2, 2, 0, 0, 0, 0);
    // The second quad() starts again on the same uncleared target, so it blends over the first
    // layer: 41000 / 255 gives 161.
    EXPECT_EQ(s.pixel(0, 0)[3], roundDiv255(100 * (255 - 100) + 100 * 255));
}

TEST(RasterShadeTest, EachPixelRoutineOnAFixture)
{
    const std::vector<std::uint32_t> tex = {word({200, 100, 50, 255}), word({10, 250, 130, 128}),
                                            word({0, 0, 0, 0}), word({255, 128, 64, 32})};
    const Rgba tint = {128, 64, 255, 192};
    // Captures nothing, so that unary plus can turn it into the plain function pointer that
    // Case::expected takes. The expected lambdas cannot capture it for the same reason and receive
    // it as an argument.
    auto mul = [](int a, int b) { return roundDiv255(a * b); };
    struct Case {
        PixelShaderKind kind;
        Rgba (*expected)(Rgba t, Rgba c, int (*mul)(int, int));
    };
    using M = int (*)(int, int);
    // One reference formula per routine, with t the texel and c the tint. MaskCutout takes its
    // colour from the tint and inverts the texel's alpha: a texel alpha of 128 with tint alpha 192
    // gives 127 * 192 / 255 = 96.
    const Case cases[] = {
        {PixelShaderKind::Solid, [](Rgba, Rgba c, M) { return c; }},
        {PixelShaderKind::Wireframe, [](Rgba, Rgba c, M) { return c; }},
        {PixelShaderKind::Textured,
         [](Rgba t, Rgba c, M m) { return Rgba{m(t[0], c[0]), m(t[1], c[1]), m(t[2], c[2]), m(t[3], c[3])}; }},
        {PixelShaderKind::GrayscaleFast,
         [](Rgba t, Rgba c, M m) {
             // The grey is rounded to a whole byte before the tint multiplies it, so there are two
             // roundings: (200 + 100 + 50) / 3 gives 117, and 117 * 128 / 255 gives 59.
             const int g = static_cast<int>(std::floor((t[0] + t[1] + t[2]) / 3.0 + 0.5));
             return Rgba{m(g, c[0]), m(g, c[1]), m(g, c[2]), m(t[3], c[3])};
         }},
        {PixelShaderKind::GrayscaleProper,
         [](Rgba t, Rgba c, M m) {
             // The weights add up to 256, so white stays at 255 after the shift. The first texel
             // gives 31978 >> 8 = 124, against 117 from the plain mean.
             const int g = (77 * t[0] + 150 * t[1] + 29 * t[2] + 128) >> 8;
             return Rgba{m(g, c[0]), m(g, c[1]), m(g, c[2]), m(t[3], c[3])};
         }},
        {PixelShaderKind::OverlayColor,
         [](Rgba t, Rgba c, M) {
             // The tint's alpha sets how far the texel moves towards the tint colour, and the
             // texel keeps its own alpha. Red of the first texel: (200 * 63 + 128 * 192) / 255 =
             // 146.
             Rgba o;
             for (int ch = 0; ch < 3; ++ch)
                 o[ch] = roundDiv255(t[ch] * (255 - c[3]) + c[ch] * c[3]);
             o[3] = t[3];
             return o;
         }},
        {PixelShaderKind::MaskCutout, [](Rgba t, Rgba c, M m) { return Rgba{c[0], c[1], c[2], m(c[3], 255 - t[3])}; }},
        {PixelShaderKind::GradientRampRgb,
         [](Rgba t, Rgba c, M m) { return Rgba{m(t[0], c[0]), m(t[1], c[1]), m(t[2], c[2]), c[3]}; }},
        {PixelShaderKind::GradientRampA,
         [](Rgba t, Rgba c, M m) { return Rgba{c[0], c[1], c[2], m(t[3], c[3])}; }},
    };
    for (const Case& k : cases) {
        Scene s(2, 2, word({7, 7, 7, 7}));
        s.setTexture(2, 2, tex);
        s.state.shader = k.kind;
        for (int ch = 0; ch < 4; ++ch)
            s.state.colorization[ch] = tint[ch] / 255.0f;
        s.quad(0, 0, 2, 2, 0, 0, 1, 1);
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(s.pixel(i % 2, i / 2), k.expected(rgba(tex[i]), tint, +mul))
                << "routine " << static_cast<int>(k.kind) << " texel " << i;
    }
}

TEST(RasterShadeTest, WhiteTintAndUnboundTextureFollowTheSameFormulas)
{
    // White tint takes a shortcut in the kernels; its result must match the
    // general path exactly. An unbound texture reads as transparent black.
    Scene s(4, 1, word({9, 9, 9, 9}));
    s.setTexture(4, 1, {word({1, 2, 3, 4}), word({250, 0, 128, 255}), word({0, 0, 0, 0}), word({77, 66, 55, 200})});
    s.state.shader = PixelShaderKind::Textured;
    s.state.blend = BlendKind::AlphaModulated;
    s.quad(0, 0, 4, 1, 0, 0, 1, 1);
    Scene general(4, 1, word({9, 9, 9, 9}));
    general.setTexture(4, 1, s.texels);
    general.state = s.state;
    // The copied state still points at the target of s, so it is redirected here; otherwise both
    // draws would land in one buffer and the comparison would prove nothing.
    general.state.target = {general.target.data(), 4, 1, 4};
    ASSERT_TRUE(general.raster.begin(general.state));
    // Vertex colours that differ but all quantise to white take the per-pixel tint path.
    ClipVertex a = general.at(0, 0, 0, 0), b = general.at(4, 0, 1, 0), c = general.at(0, 1, 0, 1),
               d = general.at(4, 1, 1, 1);
    // 0.9999 * 255 = 254.97 still rounds to 255, so the tint varies between vertices as a float
    // but not as a byte.
    a.r = 0.9999f;
    general.raster.drawTriangle(a, b, c);
    general.raster.drawTriangle(b, d, c);
    EXPECT_EQ(s.target, general.target);

    Scene unbound(2, 1, word({9, 9, 9, 9}));
    unbound.state.shader = PixelShaderKind::MaskCutout;
    unbound.quad(0, 0, 2, 1, 0, 0, 1, 1);
    // The texel alpha of 0 is inverted to 255, so the white tint comes through whole and replaces
    // the 9s.
    EXPECT_EQ(unbound.pixel(0, 0), (Rgba{255, 255, 255, 255}));
}

TEST(RasterShadeTest, BilinearSpriteAtAFractionalPositionUsesTheSameWeightsEverywhere)
{
    // One texel per pixel, offset by a fraction: the fast row kernel must give
    // exactly what the per-pixel filter gives, also where the right-hand texel
    // wraps to the row's start.
    std::vector<std::uint32_t> tex(16 * 4);
    // The multiplication scatters the bits so that neighbouring texels differ widely, and the OR
    // keeps every alpha above zero.
    for (std::size_t i = 0; i < tex.size(); ++i)
        tex[i] = static_cast<std::uint32_t>(i * 2654435761u) | 0x01000000u;
    Scene s(24, 8);
    s.setTexture(16, 4, tex);
    s.state.shader = PixelShaderKind::Textured;
    s.state.filter = FilterKind::Bilinear;
    s.quad(3.25, 2.5, 19.25, 6.5, 0, 0, 1, 1);
    // Exactly the pixels whose centres the quad covers. Row 2 has its centre at 2.5, right on the
    // top edge, and counts as inside.
    for (int y = 2; y < 6; ++y)
        for (int x = 3; x < 19; ++x) {
            const double tx = x + 0.5 - 3.25 - 0.5, ty = y + 0.5 - 2.5 - 0.5; // texel-space sample point
            const int x0 = static_cast<int>(std::floor(tx)), y0 = static_cast<int>(std::floor(ty));
            // Fractions are cut to 1/256 steps, unlike the exact weights in the stretched bilinear
            // test. At the first pixel tx = -0.25 and ty = -0.5, giving fx = 192 and fy = 128.
            const int fx = static_cast<int>((tx - x0) * 256), fy = static_cast<int>((ty - y0) * 256);
            // Only w11 is rounded; the others follow by subtraction, so the four always add up to
            // 256 and a flat colour stays unchanged. For fx = 192 and fy = 128 they are w11 = 96,
            // w10 = 96, w01 = 32 and w00 = 32.
            const int w11 = (fx * fy + 128) >> 8, w10 = fx - w11, w01 = fy - w11, w00 = 256 - fx - fy + w11;
            // Adding one period is enough, because the lowest index reached is -1.
            auto texel = [&](int xx, int yy) { return rgba(tex[((yy + 4) % 4) * 16 + (xx + 16) % 16]); };
            Rgba expected;
            for (int ch = 0; ch < 4; ++ch)
                expected[ch] = (texel(x0, y0)[ch] * w00 + texel(x0 + 1, y0)[ch] * w10 + texel(x0, y0 + 1)[ch] * w01 +
                                texel(x0 + 1, y0 + 1)[ch] * w11 + 128) >> 8;
            ASSERT_EQ(s.pixel(x, y), expected) << x << "," << y;
        }
}

TEST(RasterShadeTest, VertexRoutineRoundsAsThePlainProductOfItsMatrices)
{
    // Clip positions decide which pixels a sprite covers: the product of the
    // three matrices must round exactly as world * view * projection summed
    // term by term, whatever way it is computed.
    auto product = [](const float* a, const float* b, float* out) {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                // Summed in float and in a fixed order. Float addition is not associative, so a
                // wider type or another grouping could change the last bit.
                float s = 0;
                for (int k = 0; k < 4; ++k)
                    s += a[r * 4 + k] * b[k * 4 + c];
                out[r * 4 + c] = s;
            }
    };
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> value(-700.0f, 700.0f);
    for (int round = 0; round < 200; ++round) {
        float m[3][16];
        // About a quarter of the entries are exactly -1, 0 or 1, so the exact values found in
        // ordinary matrices are mixed with arbitrary ones.
        for (auto& matrix : m)
            for (float& f : matrix)
                f = rng() % 4 == 0 ? static_cast<float>(rng() % 3) - 1.0f : value(rng);
        float wv[16], wvp[16];
        // Vertices are row vectors: world is applied first, then view, then projection. Grouping
        // the product the other way could round differently.
        product(m[0], m[1], wv);
        product(wv, m[2], wvp);
        std::uint8_t vertex[kEngineVertexStride] = {};
        const float pos[3] = {value(rng), value(rng), value(rng)};
        std::memcpy(vertex, pos, sizeof pos);
        const ClipVertex v = EngineVertexShader(m[0], m[1], m[2]).run(vertex);
        const float expected[4] = {
            pos[0] * wvp[0] + pos[1] * wvp[4] + pos[2] * wvp[8] + wvp[12],
            pos[0] * wvp[1] + pos[1] * wvp[5] + pos[2] * wvp[9] + wvp[13],
            pos[0] * wvp[2] + pos[1] * wvp[6] + pos[2] * wvp[10] + wvp[14],
            pos[0] * wvp[3] + pos[1] * wvp[7] + pos[2] * wvp[11] + wvp[15]};
        // Compares bits rather than values, so even 0 and -0 count as different. It relies on x
        // and the three floats after it lying next to each other in ClipVertex.
        ASSERT_EQ(std::memcmp(&v.x, expected, sizeof expected), 0) << "round " << round;
    }
}

TEST(RasterShadeTest, VertexColourBytesReadAsExactFractionsOf255InTheirChannels)
{
    // Every byte value in every channel of a run of vertices: each channel
    // reads its own byte, and 255 reads as exactly 1.
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const EngineVertexShader shader(identity, identity, identity);
    std::vector<std::uint8_t> vertices(256 * kEngineVertexStride);
    // The colour bytes start at offset 12, after the three position floats. The step of 67 gives
    // the four channels of a vertex different bytes, so swapped channels show up, while each
    // channel still runs through all 256 values.
    for (int i = 0; i < 256; ++i)
        for (int ch = 0; ch < 4; ++ch)
            vertices[i * kEngineVertexStride + 12 + ch] = static_cast<std::uint8_t>((i + ch * 67) & 0xFF);
    std::vector<ClipVertex> out(256);
    shader.runAll(vertices.data(), kEngineVertexStride, 256, out.data());
    for (int i = 0; i < 256; ++i) {
        const float* colour = &out[i].r;
        for (int ch = 0; ch < 4; ++ch)
            ASSERT_EQ(colour[ch], static_cast<float>((i + ch * 67) & 0xFF) / 255.0f) << i << " channel " << ch;
    }
    EXPECT_EQ(out[255].r, 1.0f);
}

TEST(RasterShadeTest, LayersScaledUpMatchTheScalarReferenceRowForRow)
{
    // A rectangle that reads each texture row for several screen rows may
    // copy a row from the one above (replace blend, point sampling). Each
    // case is drawn over noise by the scalar reference, which never does, by
    // the widest kernel set, and in bands over three threads.
    constexpr int kW = 53, kH = 41;
    // In the first case 38.5 screen rows read 5 texture rows, so each texture row serves seven or
    // eight screen rows. Other cases reverse v, start above the target, or use a blend or filter
    // for which the row copy does not apply.
    struct Case {
        const char* name;
        double top, bottom; // rows, in pixels; the rectangle spans columns 2.5 .. 47.25
        float v0, v1;       // texture rows at the top and the bottom
        PixelShaderKind shader;
        BlendKind blend;
        FilterKind filter;
        float alpha;
    };
    const Case cases[] = {
        {"scaled up", 1, 39.5, 0, 1, PixelShaderKind::Textured, BlendKind::Replace, FilterKind::Point, 1},
        {"upside down", 3.2, 40, 1, 0, PixelShaderKind::Textured, BlendKind::Replace, FilterKind::Point, 1},
        {"wrapping rows", -4.5, 38, -0.3f, 2.6f, PixelShaderKind::Textured, BlendKind::Replace, FilterKind::Point, 1},
        {"tinted", 0, 41, 0, 1, PixelShaderKind::GrayscaleProper, BlendKind::Replace, FilterKind::Point, 0.6f},
        {"no texture", 5, 30, 0, 1, PixelShaderKind::Solid, BlendKind::Replace, FilterKind::Point, 0.3f},
        {"bilinear", 1, 39.5, 0, 1, PixelShaderKind::Textured, BlendKind::Replace, FilterKind::Bilinear, 1},
        {"blended", 1, 39.5, 0, 1, PixelShaderKind::Textured, BlendKind::AlphaModulated, FilterKind::Point, 1},
    };
    std::mt19937 rng(11);
    std::vector<std::uint32_t> texels(7 * 5), noise(kW * kH);
    for (auto& t : texels)
        t = rng();
    for (auto& p : noise)
        p = rng();
    auto draw = [&](const Case& c, KernelIsa isa, int threads) {
        // The kernel set is a setting shared beyond this lambda, so it is saved here and put back
        // before returning; code added in between must not return early.
        const KernelIsa saved = kernelIsa();
        setKernelIsa(isa);
        // Every draw starts from the same noise, so pixels wrongly written outside the rectangle
        // also show up in the comparison.
        std::vector<std::uint32_t> target = noise;
        DrawState s;
        s.target = {target.data(), kW, kH, kW};
        s.viewport = {0, 0, kW, kH};
        s.shader = c.shader;
        s.blend = c.blend;
        s.filter = c.filter;
        s.texture = {texels.data(), 7, 5, 7};
        auto at = [&](double x, double y, float u, float v) {
            ClipVertex p;
            p.x = static_cast<float>(x / kW * 2 - 1);
            p.y = static_cast<float>(1 - y / kH * 2);
            // Green is halved in every case, so the tint is not white even where alpha is 1.
            p.u = u, p.v = v, p.a = c.alpha, p.g = 0.5f;
            return p;
        };
        const ClipVertex v[4] = {at(2.5, c.top, 0, c.v0), at(47.25, c.top, 1, c.v0), at(2.5, c.bottom, 0, c.v1),
                                 at(47.25, c.bottom, 1, c.v1)};
        if (threads == 1) {
            Rasterizer r;
            if (r.begin(s))
                r.drawQuad(v[0], v[1], v[2], v[3]);
        } else {
            DrawQueue queue;
            queue.begin(s);
            queue.quad(v[0], v[1], v[2], v[3]);
            WorkerPool pool(threads);
            // The queue only records the quad until this point; run() has to finish before the
            // target is returned and compared.
            queue.run(pool);
        }
        setKernelIsa(saved);
        return target;
    };
    for (const Case& c : cases) {
        // The reference is drawn anew for each case, and the comparisons demand equality over the
        // whole target with no tolerance.
        const std::vector<std::uint32_t> reference = draw(c, KernelIsa::Scalar, 1);
        EXPECT_EQ(reference, draw(c, bestKernelIsa(), 1)) << c.name;
        EXPECT_EQ(reference, draw(c, bestKernelIsa(), 3)) << c.name << ", in bands";
    }
}
