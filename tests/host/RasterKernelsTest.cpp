// The vector kernel sets against the scalar reference: every pixel routine,
// blend equation and tint mode, every texture filtering path (one to one,
// magnified, minified, rotated, wrapping, perspective), and whole frames drawn
// with each set. Any difference in any pixel is a fault: the sets exist to be
// faster, never to draw differently.

#include "host/raster/DrawQueue.h"
#include "host/raster/Rasterizer.h"
#include "host/raster/SpanKernels.h"
#include "tests/host/KernelSetScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

using namespace host::raster;

namespace {

// Every vector set this processor runs.
std::vector<KernelIsa> vectorSets()
{
    std::vector<KernelIsa> sets;
    for (KernelIsa isa : {KernelIsa::Sse2, KernelIsa::Avx2, KernelIsa::Avx512})
        if (isa <= bestKernelIsa())
            sets.push_back(isa);
    return sets;
}

// Texels in runs of eight that hit the kernels' shortcuts: fully transparent,
// fully opaque, and mixed alpha.
std::vector<std::uint32_t> texelRuns(std::mt19937& rng, int count)
{
    std::vector<std::uint32_t> t(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::uint32_t rgb = rng() & 0xFFFFFFu;
        switch (i / 8 % 4) {
        case 0: t[i] = rgb; break;
        case 1: t[i] = rgb | 0xFF000000u; break;
        case 2: t[i] = rgb | (rng() & 0xFF000000u); break;
        default: t[i] = rgb | (i % 2 ? 0xFF000000u : 0u); break;
        }
    }
    return t;
}

// The textured routine drawing a w x h picture into itself: the target is
// also the texture.
DrawState drawingIntoItself(std::vector<std::uint32_t>& pixels, int w, int h, BlendKind blend, FilterKind filter)
{
    DrawState s;
    s.target = {pixels.data(), w, h, w};
    s.viewport = {0, 0, static_cast<float>(w), static_cast<float>(h)};
    s.shader = PixelShaderKind::Textured;
    s.blend = blend;
    s.filter = filter;
    s.texture = {pixels.data(), w, h, w};
    return s;
}

// A vertex at pixel (x, y) of a w x h target, with texture coordinates.
ClipVertex atPixel(double x, double y, float u, float v, int w, int h)
{
    ClipVertex c;
    c.x = static_cast<float>(x / w * 2 - 1);
    c.y = static_cast<float>(1 - y / h * 2);
    c.u = u, c.v = v;
    return c;
}

} // namespace

TEST(RasterKernelsTest, EveryRoutineBlendAndTintMatchesTheScalarReference)
{
    std::mt19937 rng(7);
    constexpr int kCount = 77; // whole groups of four and eight plus a tail
    for (KernelIsa isa : vectorSets())
        for (int s = 0; s < static_cast<int>(PixelShaderKind::Count); ++s)
            for (int b = 0; b < static_cast<int>(BlendKind::Count); ++b)
                for (TintMode m : {TintMode::White, TintMode::Constant, TintMode::Varying}) {
                    const auto shader = static_cast<PixelShaderKind>(s);
                    const auto blend = static_cast<BlendKind>(b);
                    const std::vector<std::uint32_t> texels = texelRuns(rng, kCount);
                    std::vector<std::uint32_t> tints(kCount), target(kCount);
                    for (auto& c : tints)
                        c = rng();
                    for (auto& d : target)
                        d = rng();
                    const std::uint32_t constTint = m == TintMode::White ? 0xFFFFFFFFu : rng();
                    std::vector<std::uint32_t> expected = target, actual = target;
                    selectShade(shader, blend, m, KernelIsa::Scalar)(expected.data(), texels.data(), tints.data(),
                                                                     constTint, kCount);
                    selectShade(shader, blend, m, isa)(actual.data(), texels.data(), tints.data(), constTint, kCount);
                    ASSERT_EQ(expected, actual) << kernelIsaName(isa) << " routine " << s << " blend " << b << " tint "
                                                << static_cast<int>(m);
                }
}

// Short rows through a column table: every width up to a few groups (so
// every size of last group, alone or two and four rows at once), odd and even
// row counts, with the last group written whole or word by word, against the
// scalar routine row by row. Pixels past a row's count may be written only as
// they were.
TEST(RasterKernelsTest, ColumnTableRowsMatchTheScalarReference)
{
    std::mt19937 rng(23);
    constexpr int kTexH = 9, kPitch = 40, kRows = 7;
    std::vector<std::uint32_t> noise(kPitch * kRows);
    for (auto& p : noise)
        p = rng();
    // Columns of a narrow texture lie close together; those of a wider one
    // spread over more texels than a group of them can be read in one go.
    for (int texW : {13, 50}) {
        const std::vector<std::uint32_t> texels = texelRuns(rng, texW * kTexH);
        for (KernelIsa isa : vectorSets())
            for (BlendKind blend : {BlendKind::Replace, BlendKind::AlphaModulated, BlendKind::AlphaAdditive})
                for (TintMode m : {TintMode::White, TintMode::Constant})
                    for (int count = 1; count <= 20; ++count)
                        for (int rows : {1, 2, 3, 5, 7}) {
                            const std::uint32_t constTint = m == TintMode::White ? 0xFFFFFFFFu : 0xC0FF4080u;
                            const bool padded = blend != BlendKind::Replace && count % 3 != 0;
                            std::vector<int> columns(static_cast<std::size_t>(count));
                            for (int& c : columns)
                                c = static_cast<int>(rng() % texW);
                            std::vector<const std::uint32_t*> lines(static_cast<std::size_t>(rows));
                            for (auto& line : lines)
                                line = texels.data() + static_cast<std::ptrdiff_t>(rng() % kTexH) * texW;
                            std::vector<std::uint32_t> expected = noise, actual = noise;
                            const ShadeFn reference =
                                selectShade(PixelShaderKind::Textured, blend, m, KernelIsa::Scalar);
                            for (int r = 0; r < rows; ++r) {
                                std::vector<std::uint32_t> row(static_cast<std::size_t>(count));
                                for (int i = 0; i < count; ++i)
                                    row[i] = lines[r][columns[i]];
                                reference(expected.data() + r * kPitch, row.data(), nullptr, constTint, count);
                            }
                            selectShadeColumns(PixelShaderKind::Textured, blend, m, isa)(
                                actual.data(), kPitch, lines.data(), columns.data(), count, padded, constTint, rows);
                            ASSERT_EQ(expected, actual)
                                << kernelIsaName(isa) << " blend " << static_cast<int>(blend) << " tint "
                                << static_cast<int>(m) << ", " << count << " x " << rows
                                << (padded ? ", padded" : "") << ", texture " << texW << " wide";
                        }
    }
}

// The blends' arithmetic edges: every source alpha over every target value,
// for channel values at the ends and the middle of the range.
TEST(RasterKernelsTest, BlendsMatchTheScalarReferenceForEveryAlpha)
{
    std::vector<std::uint32_t> texels, target;
    for (std::uint32_t sa = 0; sa < 256; ++sa)
        for (std::uint32_t s : {0u, 1u, 127u, 128u, 254u, 255u})
            for (std::uint32_t d = 0; d < 256; ++d) {
                texels.push_back(s | (255 - s) << 8 | (s ^ 0x55) << 16 | sa << 24);
                target.push_back(d | (255 - d) << 8 | s << 16 | (d ^ 0xA5) << 24);
            }
    const int count = static_cast<int>(texels.size());
    for (KernelIsa isa : vectorSets())
        for (BlendKind blend : {BlendKind::AlphaModulated, BlendKind::AlphaAdditive})
            for (TintMode m : {TintMode::White, TintMode::Constant}) {
                const std::uint32_t constTint = m == TintMode::White ? 0xFFFFFFFFu : 0xC0FF4080u;
                std::vector<std::uint32_t> expected = target, actual = target;
                selectShade(PixelShaderKind::Textured, blend, m, KernelIsa::Scalar)(expected.data(), texels.data(),
                                                                                    nullptr, constTint, count);
                selectShade(PixelShaderKind::Textured, blend, m, isa)(actual.data(), texels.data(), nullptr, constTint,
                                                                      count);
                for (int i = 0; i < count; ++i)
                    ASSERT_EQ(expected[i], actual[i]) << kernelIsaName(isa) << " blend " << static_cast<int>(blend)
                                                      << " tint " << static_cast<int>(m) << " texel " << std::hex
                                                      << texels[i] << " over " << target[i];
            }
}

TEST(RasterKernelsTest, EveryFilteringPathMatchesTheScalarReference)
{
    constexpr std::int64_t kOne = std::int64_t(1) << 32;
    struct Case {
        const char* name;
        std::int64_t u, v, du, dv;
    };
    const Case cases[] = {
        {"one to one at texel centres", 3 * kOne, 5 * kOne, kOne, 0},
        {"one to one across the right edge", 50 * kOne, 2 * kOne, kOne, 0},
        {"one to one at a fraction", 7 * kOne + kOne / 3, 9 * kOne + kOne / 5, kOne, 0},
        {"one to one at a fraction on a texel row", 2 * kOne + kOne / 4, 6 * kOne, kOne, 0},
        {"one to one from half a texel left of the edge", -kOne / 2, 4 * kOne + kOne / 3, kOne, 0},
        {"one to one at a fraction across the edge", 55 * kOne + kOne / 2, 63 * kOne + kOne / 2, kOne, 0},
        {"magnified along a row", 4 * kOne + 12345, 6 * kOne + kOne / 7, kOne / 5, 0},
        {"magnified from a negative start", -3 * kOne - 99, -kOne / 3, kOne * 7 / 10, 0},
        {"magnified on a texel row, wrapping", 60 * kOne + 5, 7 * kOne, kOne * 3 / 8, 0},
        {"magnified far, two columns", 11 * kOne + kOne / 2, 3 * kOne + 1, kOne / 70, 0},
        {"minified along a row", kOne / 9, 2 * kOne, kOne * 17 / 10, 0},
        {"minified to three quarters, wrapping", 50 * kOne + kOne / 3, 7 * kOne + kOne / 5, kOne * 4 / 3, 0},
        {"minified to a half, on a texel row", kOne / 2, 9 * kOne, 2 * kOne, 0},
        {"minified to a half from a negative start", -7 * kOne - 12345, -kOne / 7, 2 * kOne, 0},
        {"minified to a half, a group's last texel the row's first", 49 * kOne + kOne / 3, kOne / 2, 2 * kOne, 0},
        {"minified just short of one to one", 3 * kOne + kOne / 8, 11 * kOne + 77, kOne + 1, 0},
        {"minified, ending on the row's last texel", 20 * kOne + kOne / 4, 5 * kOne + kOne / 2, kOne * 3 / 2, 0},
        {"rotated", 10 * kOne + 777, 3 * kOne + 4321, kOne * 7 / 10, kOne * 3 / 10},
        {"rotated backwards", 20 * kOne, 30 * kOne, -kOne * 4 / 10, -kOne * 9 / 10},
        {"down a column", 5 * kOne, 5 * kOne, 0, kOne / 2},
    };
    std::mt19937 rng(11);
    for (auto [w, h] : {std::pair{64, 64}, std::pair{37, 23}, std::pair{13, 9}}) {
        std::vector<std::uint32_t> texels = texelRuns(rng, w * h);
        const TextureSource tex{texels.data(), w, h, w};
        const bool pow2 = w == 64;
        for (KernelIsa isa : vectorSets())
            for (FilterKind f : {FilterKind::Point, FilterKind::Bilinear})
                for (const Case& c : cases)
                    for (auto [first, count] : {std::pair{0, kChunk}, std::pair{kChunk, 37}, std::pair{3, 1}}) {
                        SpanTex span;
                        span.u = c.u, span.v = c.v, span.du = c.du, span.dv = c.dv;
                        std::uint32_t want[kChunk], got[kChunk];
                        const std::uint32_t* a = selectFetch(f, pow2, false, KernelIsa::Scalar)(tex, span, first, count, want);
                        const std::uint32_t* b = selectFetch(f, pow2, false, isa)(tex, span, first, count, got);
                        for (int i = 0; i < count; ++i)
                            ASSERT_EQ(a[i], b[i]) << kernelIsaName(isa) << " " << c.name << " " << w << "x" << h
                                                  << (f == FilterKind::Bilinear ? " bilinear" : " point")
                                                  << " pixel " << first + i;
                    }
        // Perspective spans, and the perspective tint.
        SpanTex span;
        span.uq = 3.7, span.vq = -1.25, span.q = 0.5, span.duq = 0.61, span.dvq = 0.173, span.dq = 0.0131;
        SpanTint tint;
        for (int ch = 0; ch < 4; ++ch) {
            tint.c[ch] = 0.1f * ch + 0.05f;
            tint.dc[ch] = 0.0123f * (ch - 1.5f);
        }
        tint.q = 0.5f, tint.dq = 0.0131f;
        const float colorization[4] = {1.0f, 0.5f, 0.75f, 1.0f};
        for (KernelIsa isa : vectorSets()) {
            for (FilterKind f : {FilterKind::Point, FilterKind::Bilinear}) {
                std::uint32_t want[kChunk], got[kChunk];
                const std::uint32_t* a = selectFetch(f, pow2, true, KernelIsa::Scalar)(tex, span, 5, kChunk, want);
                const std::uint32_t* b = selectFetch(f, pow2, true, isa)(tex, span, 5, kChunk, got);
                ASSERT_TRUE(std::equal(a, a + kChunk, b)) << kernelIsaName(isa) << " perspective";
            }
            for (bool persp : {false, true}) {
                std::uint32_t want[kChunk], got[kChunk];
                selectTint(persp, KernelIsa::Scalar)(tint, colorization, 9, kChunk, want);
                selectTint(persp, isa)(tint, colorization, 9, kChunk, got);
                ASSERT_TRUE(std::equal(want, want + kChunk, got))
                    << kernelIsaName(isa) << " tint, perspective " << persp;
            }
        }
    }
}

TEST(RasterKernelsTest, RowsFetchMatchesTheScalarReferenceSpanBySpan)
{
    // Spans of every length around a group of eight, one of a whole chunk,
    // starts on either side of the texture's edges, turned, backwards and
    // minified steps, either filter: each span's texels where the rows fetch
    // puts them.
    // Rows a power of two apart and, as in a texture within a wider picture,
    // not (row offsets by a shift or by a product).
    constexpr std::int64_t kOne = std::int64_t(1) << 32;
    std::mt19937 rng(17);
    std::vector<std::uint32_t> texels = texelRuns(rng, 80 * 32);
    const TextureSource textures[] = {{texels.data(), 64, 32, 64}, {texels.data(), 64, 32, 80}};
    for (const TextureSource& tex : textures) {
        const std::pair<std::int64_t, std::int64_t> steps[] = {
            {kOne * 7 / 10, kOne * 3 / 10}, {-kOne * 4 / 10, -kOne * 9 / 10}, {kOne * 17 / 10, -kOne / 3}, {-kOne, 0}};
        const int counts[] = {1, 7, 8, 9, 16, 23, kChunk, 3};
        constexpr int kSpans = sizeof counts / sizeof counts[0];
        for (FilterKind filter : {FilterKind::Point, FilterKind::Bilinear}) {
            for (KernelIsa isa : vectorSets()) {
                const FetchFn reference = selectFetch(filter, true, false, KernelIsa::Scalar);
                const FetchRowsFn rows = selectFetchRows(filter, true, isa);
                if (!rows)
                    continue;
                for (auto [du, dv] : steps) {
                    std::int64_t us[kSpans], vs[kSpans];
                    for (int k = 0; k < kSpans; ++k) {
                        us[k] = (static_cast<std::int64_t>(rng() % 200) - 100) * kOne + rng();
                        vs[k] = (static_cast<std::int64_t>(rng() % 100) - 50) * kOne + rng();
                    }
                    std::vector<std::uint32_t> got(kSpans * kChunk + 8);
                    rows(tex, du, dv, us, vs, counts, kSpans, got.data());
                    const std::uint32_t* at = got.data();
                    for (int k = 0; k < kSpans; ++k) {
                        SpanTex span;
                        span.u = us[k], span.v = vs[k], span.du = du, span.dv = dv;
                        std::uint32_t buffer[kChunk];
                        const std::uint32_t* want = reference(tex, span, 0, counts[k], buffer);
                        for (int i = 0; i < counts[k]; ++i)
                            ASSERT_EQ(want[i], at[i])
                                << kernelIsaName(isa) << (filter == FilterKind::Point ? " point" : " bilinear")
                                << " pitch " << tex.pitch << " steps " << du << "," << dv << " span " << k << " pixel "
                                << i;
                        at += (counts[k] + 7) & ~7;
                    }
                }
            }
        }
    }
}

TEST(RasterKernelsTest, ATargetSampledWhileDrawnMatchesTheScalarReference)
{
    // A turned quad and a short minified strip that read their own target:
    // each row must see what the rows drawn before it wrote, as the scalar
    // set draws them row by row.
    constexpr int kSize = 64;
    auto drawn = [](KernelIsa isa, bool turned) {
        KernelSetScope scope(isa);
        std::mt19937 rng(23);
        std::vector<std::uint32_t> pixels = texelRuns(rng, kSize * kSize);
        const DrawState s = drawingIntoItself(pixels, kSize, kSize, BlendKind::AlphaAdditive, FilterKind::Point);
        auto at = [](double x, double y, float u, float v) { return atPixel(x, y, u, v, kSize, kSize); };
        Rasterizer r;
        if (!r.begin(s))
            return pixels;
        if (turned)
            r.drawQuad(at(32, 2, 0.1f, 0.0f), at(62, 32, 1.1f, 0.05f), at(2, 32, 0.05f, 0.9f), at(32, 62, 1.0f, 1.0f));
        else
            r.drawQuad(at(5, 10, 0, 0), at(21, 10, 1, 0), at(5, 41, 0, 1), at(21, 41, 1, 1));
        return pixels;
    };
    for (bool turned : {true, false}) {
        const std::vector<std::uint32_t> reference = drawn(KernelIsa::Scalar, turned);
        for (KernelIsa isa : vectorSets())
            EXPECT_EQ(reference, drawn(isa, turned)) << kernelIsaName(isa) << (turned ? " turned" : " strip");
    }
}

namespace {

// A frame with a bit of everything, drawn draw by draw or through the queue:
// a bilinear background, a minified strip, sprites at whole and fractional
// positions, rotated and scaled ones with either filter, colour gradients, a
// perspective quad, additive and replace blends, other routines, lines and
// points.
struct Frame {
    static constexpr int kW = 203, kH = 157;
    std::vector<std::uint32_t> target = std::vector<std::uint32_t>(kW * kH, 0xFF102030u);
    std::vector<std::uint32_t> sprite, odd;

    Frame()
    {
        std::mt19937 rng(3);
        sprite = texelRuns(rng, 32 * 32);
        odd = texelRuns(rng, 19 * 13);
    }

    static ClipVertex at(double x, double y, float u, float v, float w = 1.0f)
    {
        ClipVertex c;
        c.x = static_cast<float>((x / kW * 2 - 1) * w);
        c.y = static_cast<float>((1 - y / kH * 2) * w);
        c.w = w;
        c.u = u;
        c.v = v;
        return c;
    }

    template <class Draw>
    void draw(Draw&& draw)
    {
        DrawState s;
        s.target = {target.data(), kW, kH, kW};
        s.viewport = {0, 0, kW, kH};
        s.shader = PixelShaderKind::Textured;
        s.texture = {odd.data(), 19, 13, 19};
        s.filter = FilterKind::Bilinear;
        s.blend = BlendKind::Replace;
        auto quad = [&](const DrawState& st, double cx, double cy, double w, double h, double deg, float uvScale = 1) {
            const double r = deg * 3.14159265358979 / 180, c = std::cos(r), sn = std::sin(r);
            auto corner = [&](double dx, double dy, float u, float v) {
                return at(cx + dx * w * c - dy * h * sn, cy + dx * w * sn + dy * h * c, u * uvScale, v * uvScale);
            };
            draw(st, std::vector<ClipVertex>{corner(-0.5, -0.5, 0, 0), corner(0.5, -0.5, 1, 0),
                                             corner(-0.5, 0.5, 0, 1), corner(0.5, 0.5, 1, 1)});
        };
        quad(s, kW / 2.0, kH / 2.0, kW, kH, 0, 3); // background, magnified and wrapped
        s.texture = {sprite.data(), 32, 32, 32};
        s.filter = FilterKind::Point;
        quad(s, 110.5, 120, 77, 9, 0, 5); // a replacing strip, minified: fetched straight into the target
        s.blend = BlendKind::AlphaModulated;
        std::mt19937 rng(5);
        for (int i = 0; i < 40; ++i) {
            s.filter = i % 3 ? FilterKind::Bilinear : FilterKind::Point;
            const double x = static_cast<double>(rng() % kW), y = static_cast<double>(rng() % kH);
            const double frac = i % 2 ? 0.37 : 0.0;
            const double size = i < 20 ? 32 : 10 + rng() % 60;
            quad(s, x + frac, y + frac, size, size, i < 20 ? 0 : static_cast<double>(rng() % 360));
        }
        s.blend = BlendKind::AlphaAdditive;
        s.shader = PixelShaderKind::GrayscaleProper;
        quad(s, 60, 50, 70, 40, 15);
        s.shader = PixelShaderKind::Solid;
        s.blend = BlendKind::AlphaModulated;
        ClipVertex a = at(5, 150, 0, 0), b = at(190, 100, 0, 0), c = at(100, 3, 0, 0);
        a.r = 0.1f, a.a = 0.3f, b.g = 0.2f, c.b = 0.7f, c.a = 0.9f;
        draw(s, std::vector<ClipVertex>{a, b, c});
        s.shader = PixelShaderKind::OverlayColor;
        s.filter = FilterKind::Bilinear;
        s.colorization[0] = 0.5f, s.colorization[3] = 0.6f;
        draw(s, std::vector<ClipVertex>{at(20, 20, 0, 0, 1), at(180, 30, 2, 0, 3), at(30, 140, 0, 2, 1),
                                        at(170, 150, 2, 2, 3)});
        s.shader = PixelShaderKind::Wireframe;
        draw(s, std::vector<ClipVertex>{at(1, 1, 0, 0), at(200, 155, 0, 0)});
        draw(s, std::vector<ClipVertex>{at(100.5, 77.5, 0, 0)});
    }
};

// Draws each list as the engine would: 4 vertices a quad (strip), 3 a
// triangle, 2 a line, 1 a point.
struct ImmediateDraw {
    void operator()(const DrawState& s, const std::vector<ClipVertex>& v) const
    {
        Rasterizer r;
        if (!r.begin(s))
            return;
        switch (v.size()) {
        case 4: r.drawQuad(v[0], v[1], v[2], v[3]); break;
        case 3: r.drawTriangle(v[0], v[1], v[2]); break;
        case 2: r.drawLine(v[0], v[1]); break;
        default: r.drawPoint(v[0]); break;
        }
    }
};

struct QueuedDraw {
    DrawQueue* queue;
    void operator()(const DrawState& s, const std::vector<ClipVertex>& v) const
    {
        Rasterizer r;
        if (!r.begin(s))
            return;
        queue->begin(s);
        switch (v.size()) {
        case 4: queue->quad(v[0], v[1], v[2], v[3]); break;
        case 3: queue->triangle(v[0], v[1], v[2]); break;
        case 2: queue->line(v[0], v[1]); break;
        default: queue->point(v[0]); break;
        }
    }
};

} // namespace

TEST(RasterKernelsTest, WholeFramesMatchTheScalarReferenceWithEverySetAndAnyThreadCount)
{
    std::vector<std::uint32_t> reference;
    {
        KernelSetScope scope(KernelIsa::Scalar);
        Frame f;
        f.draw(ImmediateDraw{});
        reference = f.target;
    }
    for (KernelIsa isa : vectorSets()) {
        KernelSetScope scope(isa);
        Frame f;
        f.draw(ImmediateDraw{});
        EXPECT_EQ(reference, f.target) << kernelIsaName(isa) << ", one thread";
        for (int threads : {2, 3, 8}) {
            Frame q;
            DrawQueue queue;
            q.draw(QueuedDraw{&queue});
            WorkerPool pool(threads);
            queue.run(pool);
            EXPECT_EQ(reference, q.target) << kernelIsaName(isa) << ", " << threads << " threads in bands";
        }
    }
}

TEST(RasterKernelsTest, AFrameSamplingItsOwnTargetIsTheOneThreadFrame)
{
    // Every row copies the row below it: a band's last row reads the first
    // row of the next band, which drawn at once is still the old one. Wide
    // rows, so that the workers take bands while the caller is in one.
    constexpr int kW = 1024, kH = 512;
    auto frame = [](DrawQueue* queue, int threads) {
        std::mt19937 rng(31);
        std::vector<std::uint32_t> pixels = texelRuns(rng, kW * kH);
        const DrawState s = drawingIntoItself(pixels, kW, kH, BlendKind::AlphaModulated, FilterKind::Bilinear);
        auto at = [](double x, double y, float u, float v) { return atPixel(x, y, u, v, kW, kH); };
        const float below = 1.0f / kH;
        const std::vector<ClipVertex> quad{at(0, 0, 0, below), at(kW, 0, 1, below), at(0, kH, 0, 1 + below),
                                           at(kW, kH, 1, 1 + below)};
        if (!queue) {
            ImmediateDraw{}(s, quad);
            return pixels;
        }
        QueuedDraw{queue}(s, quad);
        WorkerPool pool(threads);
        queue->run(pool);
        return pixels;
    };
    const std::vector<std::uint32_t> reference = frame(nullptr, 1);
    for (int run = 0; run < 8; ++run) {
        DrawQueue queue;
        EXPECT_EQ(reference, frame(&queue, 8)) << "run " << run;
    }
}

TEST(RasterKernelsTest, TurnedSpritesWithClearTexelsMatchTheScalarReference)
{
    // Sprites turned at many angles and sizes over a noisy target, point
    // sampled and bilinear: a round one with a clear border, and one of
    // scattered texels, mostly clear, so that rows end on clear and on drawn
    // texels at every length short of a group. Routines whose alpha follows
    // the texel and one whose alpha does not (a clear texel cuts nothing
    // out), replaced, blended or added, untinted or tinted.
    constexpr int kSize = 96, kTex = 32;
    std::mt19937 rng(29);
    std::vector<std::uint32_t> round(kTex * kTex), scattered(kTex * kTex);
    for (int y = 0; y < kTex; ++y)
        for (int x = 0; x < kTex; ++x) {
            const double d = std::hypot((x + 0.5) / (kTex / 2) - 1, (y + 0.5) / (kTex / 2) - 1);
            const auto a = static_cast<std::uint32_t>(d >= 1 ? 0 : std::min(255.0, (1 - d) * 600));
            round[y * kTex + x] = (rng() & 0xFFFFFFu) | a << 24;
            scattered[y * kTex + x] = rng() % 5 ? rng() & 0xFFFFFFu : rng() | 0x01000000u;
        }
    struct Case {
        const char* name;
        const std::vector<std::uint32_t>* texels;
        PixelShaderKind shader;
        BlendKind blend;
        float alpha; // of every vertex: 1 leaves the texels untinted
    };
    const Case cases[] = {
        {"round, blended", &round, PixelShaderKind::Textured, BlendKind::AlphaModulated, 1},
        {"scattered, blended", &scattered, PixelShaderKind::Textured, BlendKind::AlphaModulated, 1},
        {"scattered, added and tinted", &scattered, PixelShaderKind::Textured, BlendKind::AlphaAdditive, 0.6f},
        {"scattered, grey", &scattered, PixelShaderKind::GrayscaleFast, BlendKind::AlphaModulated, 1},
        {"round, cut out of the colour", &round, PixelShaderKind::MaskCutout, BlendKind::AlphaModulated, 1},
        {"round, blended and tinted", &round, PixelShaderKind::Textured, BlendKind::AlphaModulated, 0.6f},
        {"scattered, replaced", &scattered, PixelShaderKind::Textured, BlendKind::Replace, 1},
    };
    for (const Case& c : cases)
        for (FilterKind filter : {FilterKind::Point, FilterKind::Bilinear}) {
            auto drawn = [&](KernelIsa isa) {
                KernelSetScope scope(isa);
                std::mt19937 noise(31);
                std::vector<std::uint32_t> pixels(kSize * kSize);
                for (std::uint32_t& p : pixels)
                    p = noise();
                DrawState s;
                s.target = {pixels.data(), kSize, kSize, kSize};
                s.viewport = {0, 0, kSize, kSize};
                s.shader = c.shader;
                s.blend = c.blend;
                s.filter = filter;
                s.texture = {c.texels->data(), kTex, kTex, kTex};
                Rasterizer r;
                if (!r.begin(s))
                    return pixels;
                for (int deg = 0; deg < 360; deg += 7) {
                    const double turn = deg * 3.14159265358979 / 180, size = 24 + deg % 41;
                    const double cx = 30 + deg % 37 + 0.3, cy = 30 + deg % 29 + 0.6;
                    auto corner = [&](double dx, double dy, float u, float v) {
                        const double x = cx + size * (dx * std::cos(turn) - dy * std::sin(turn));
                        const double y = cy + size * (dx * std::sin(turn) + dy * std::cos(turn));
                        ClipVertex v0;
                        v0.x = static_cast<float>(x / kSize * 2 - 1);
                        v0.y = static_cast<float>(1 - y / kSize * 2);
                        v0.u = u, v0.v = v, v0.a = c.alpha;
                        return v0;
                    };
                    r.drawQuad(corner(-0.5, -0.5, 0, 0), corner(0.5, -0.5, 1, 0), corner(-0.5, 0.5, 0, 1),
                               corner(0.5, 0.5, 1, 1));
                }
                return pixels;
            };
            const std::vector<std::uint32_t> reference = drawn(KernelIsa::Scalar);
            for (KernelIsa isa : vectorSets())
                EXPECT_EQ(reference, drawn(isa)) << kernelIsaName(isa) << " " << c.name
                                                 << (filter == FilterKind::Bilinear ? ", bilinear" : ", point");
        }
}

namespace {

// A vertex at pixel (x, y) of a w x h target, with texture coordinates and
// the alpha of its colour.
ClipVertex atPixel(double x, double y, int w, int h, float u, float v, float alpha)
{
    ClipVertex p;
    p.x = static_cast<float>(x / w * 2 - 1);
    p.y = static_cast<float>(1 - y / h * 2);
    p.u = u, p.v = v;
    p.a = alpha;
    return p;
}

// A strip quad drawn at once (one thread) or through the queue in bands.
void drawStripQuad(const DrawState& s, const ClipVertex (&v)[4], int threads)
{
    if (threads == 1) {
        Rasterizer r;
        if (r.begin(s))
            r.drawQuad(v[0], v[1], v[2], v[3]);
        return;
    }
    DrawQueue queue;
    queue.begin(s);
    queue.quad(v[0], v[1], v[2], v[3]);
    WorkerPool pool(threads);
    queue.run(pool);
}

} // namespace

// Rectangles on screen take a shortcut past the edge walk in the vector sets;
// the scalar set walks them as any quad. Each case is drawn over a noisy
// target with both, and in bands as the worker pool draws them.
TEST(RasterKernelsTest, RectanglesMatchTheGeneralWalk)
{
    constexpr int kW = 61, kH = 47;
    struct Case {
        const char* name;
        double left, top, right, bottom; // pixels
        bool transposed;                 // the strip given column-first
        BlendKind blend;
        FilterKind filter;
        float uRight = 1.5f, vBottom = 2; // texture coordinates of the right and the bottom sides
        float alpha = 0.8f;               // of every vertex: 1 leaves the texels untinted
        bool pow2Texture = false;         // 16 x 8 texels instead of 13 x 9
    };
    const Case cases[] = {
        {"whole pixels", 3, 4, 35, 30, false, BlendKind::AlphaModulated, FilterKind::Point},
        {"fractional corners", 2.3, 5.7, 40.61, 33.2, false, BlendKind::AlphaModulated, FilterKind::Bilinear},
        {"sides on pixel centres", 4.5, 6.5, 20.5, 19.5, false, BlendKind::AlphaAdditive, FilterKind::Bilinear},
        {"one pixel", 10, 11, 11, 12, false, BlendKind::AlphaModulated, FilterKind::Point},
        {"one pixel wide, odd height", 7.25, 3, 8.25, 40, false, BlendKind::Replace, FilterKind::Bilinear},
        {"odd width, one row", 1, 9, 30, 10, false, BlendKind::AlphaModulated, FilterKind::Point},
        {"off the left and top edges", -9.5, -7.25, 13, 12, false, BlendKind::AlphaModulated, FilterKind::Bilinear},
        {"off the right and bottom edges", 40.4, 30.1, 75, 60, false, BlendKind::Replace, FilterKind::Point},
        {"mirrored", 30, 20, 5, 2, false, BlendKind::AlphaModulated, FilterKind::Bilinear},
        {"transposed", 6, 8, 50, 44, true, BlendKind::AlphaModulated, FilterKind::Bilinear},
        {"narrower than a pixel, over one centre", 12.4, 3, 13.2, 20, false, BlendKind::Replace, FilterKind::Point},
        // One texel a pixel along the rows: the texture read in place.
        {"one texel a pixel", 3, 4, 16, 13, false, BlendKind::AlphaModulated, FilterKind::Point, 1, 1},
        {"one texel a pixel, added", 40, 30, 53, 39, false, BlendKind::AlphaAdditive, FilterKind::Point, 1, 1},
        {"one texel a pixel, bilinear on texel centres", 3, 30, 16, 39, false, BlendKind::AlphaModulated,
         FilterKind::Bilinear, 1, 1},
        {"one texel a pixel, bilinear between centres", -5.5, 30, 7.5, 39, false, BlendKind::AlphaModulated,
         FilterKind::Bilinear, 1, 1},
        {"one texel a pixel, rows stretched", 20, 2, 33, 40, false, BlendKind::AlphaAdditive, FilterKind::Point, 1, 1},
        // A sprite at a fractional position: the rows' shared weights found
        // once, each row a texel below the one before.
        {"one texel a pixel, bilinear, wrapping both ways", 2.3, 1.6, 41.3, 28.6, false, BlendKind::AlphaModulated,
         FilterKind::Bilinear, 3, 3},
        {"one texel a pixel, bilinear, on texel rows, untinted, power-of-two texture", -3.7, 3, 40.3, 40, false,
         BlendKind::AlphaAdditive, FilterKind::Bilinear, 44.0f / 16, 37.0f / 8, 1, true},
        {"magnified two and a half times, bilinear, wrapping", 1.7, 2.2, 59.2, 20.5, false, BlendKind::AlphaModulated,
         FilterKind::Bilinear, 57.5f / 3 / 13 + 0.3f, 1.4f},
        {"one texel a pixel, wrapping", 5.25, 6.5, 31.25, 24.5, false, BlendKind::AlphaModulated, FilterKind::Point, 2,
         2},
        {"one texel a pixel, off the left edge", -6, 30, 7, 39, false, BlendKind::Replace, FilterKind::Point, 1, 1},
        // Short point-sampled rows (up to 64 pixels) that step down the texture
        // only: the texture columns found once, blocks of rows shaded at once.
        {"short rows, minified and wrapping", 3, 4, 13, 20, false, BlendKind::AlphaModulated, FilterKind::Point, 4.7f,
         2.3f},
        {"short rows, untinted, power-of-two texture", 20, 2, 30, 18, false, BlendKind::AlphaModulated,
         FilterKind::Point, 4.1f, 2.5f, 1, true},
        {"short rows, magnified and replaced", 30, 1, 47, 44, false, BlendKind::Replace, FilterKind::Point, 0.6f, 0.7f},
        {"short rows, added, odd width", 5.5, 3.25, 16.5, 41.75, false, BlendKind::AlphaAdditive, FilterKind::Point,
         2.2f, 1.3f},
        {"short rows, mirrored", 27, 30, 2, 5, false, BlendKind::AlphaModulated, FilterKind::Point, 3.1f, 1.7f},
        {"short rows, off the left and top edges", -4.5, -6, 7.5, 14, false, BlendKind::AlphaModulated,
         FilterKind::Point, 2, 3},
        {"short rows, off the right and bottom edges", 52.3, 35.6, 64, 55, false, BlendKind::AlphaModulated,
         FilterKind::Point, 2, 3, 1, true},
        {"short rows, more than one call", 1, 0, 61, 47, false, BlendKind::AlphaModulated, FilterKind::Point, 3.3f,
         5.1f, 1, true},
        {"short rows, mirrored, power-of-two texture", 27, 44, 2, 5, false, BlendKind::AlphaModulated,
         FilterKind::Point, 3.1f, 2.7f, 0.8f, true},
        {"short rows, odd rows off the top edge, power-of-two texture", 9.5, -13.25, 20.5, 40.5, false,
         BlendKind::AlphaAdditive, FilterKind::Point, -4.3f, -3.9f, 1, true},
        // Groups of eight columns, then a last group of more and of less than half.
        {"short rows, whole groups of eight", 8, 2, 24, 33, false, BlendKind::AlphaModulated, FilterKind::Point, 5.3f,
         2.1f},
        {"short rows, six past the last group, untinted", 30, 5, 44, 26, false, BlendKind::AlphaAdditive,
         FilterKind::Point, 3.7f, 1.6f, 1},
        {"short rows, two past the last group, odd rows, untinted", 12, 9, 22, 24, false, BlendKind::AlphaModulated,
         FilterKind::Point, 2.9f, 2.2f, 1},
        {"short rows, ending at the right edge", 51, 3, 61, 20, false, BlendKind::AlphaModulated, FilterKind::Point,
         2.6f, 1.4f},
        // Untinted and replacing: the fetch writes the target rows itself.
        {"copied texels, bilinear, whole groups of eight", 3, 2, 51, 30, false, BlendKind::Replace,
         FilterKind::Bilinear, 2.7f, 1.9f, 1},
        {"copied texels, bilinear, odd width off the left edge", -3.3, 5, 40.2, 20, false, BlendKind::Replace,
         FilterKind::Bilinear, 0.7f, 3.1f, 1},
        {"one texel a pixel, short rows wrapping, untinted", 40, 3, 58, 40, false, BlendKind::AlphaModulated,
         FilterKind::Point, 18.0f / 13, 1, 1},
        // Minified along the rows (a texel and a third, and two texels a pixel).
        {"minified to three quarters, bilinear", 3, 2, 43, 30, false, BlendKind::AlphaModulated, FilterKind::Bilinear,
         40 * 4.0f / 3 / 16, 28 * 4.0f / 3 / 8, 0.8f, true},
        {"minified to a half, bilinear, off the left and top edges", -10.3, -5.6, 30.2, 20, false,
         BlendKind::AlphaModulated, FilterKind::Bilinear, 40.5f * 2 / 16, 25.6f * 2 / 8, 1, true},
        {"minified to three quarters, bilinear, off the right and bottom edges, wrapping", 20.7, 18.2, 70.1, 52.9,
         false, BlendKind::AlphaAdditive, FilterKind::Bilinear, 49.4f * 4 / 3 / 16 + 0.4f, 2.3f, 1, true},
        {"minified to a half, bilinear, replaced", 1, 3, 60, 44, false, BlendKind::Replace, FilterKind::Bilinear,
         59 * 2.0f / 13, 41 * 2.0f / 9, 1},
        {"minified to three quarters, bilinear, a group and nine", 3, 2, 28, 44, false, BlendKind::AlphaModulated,
         FilterKind::Bilinear, 25 * 4.0f / 3 / 16, 42 * 4.0f / 3 / 8, 0.9f, true},
        // More than two texels a pixel (glyphs drawn small), each row's texels
        // wrapping several times.
        {"minified to about a sixth, bilinear, glyph-sized", 3.5, 2, 13.5, 18, false, BlendKind::AlphaModulated,
         FilterKind::Bilinear, 5, 4},
        {"minified to a third, bilinear, three pixels wide, power-of-two texture", 20.25, 5.5, 23.25, 30.5, false,
         BlendKind::AlphaAdditive, FilterKind::Bilinear, 9.0f / 16, 3.1f, 1, true},
        {"minified to two fifths, bilinear, more than a group", 1, 3, 41, 40, false, BlendKind::AlphaModulated,
         FilterKind::Bilinear, 100.0f / 13, 2.2f, 0.9f},
        // Copied into the target rows themselves: nothing past a row's eight.
        {"minified to a third, bilinear, copied, eight wide", 20, 4, 28, 30, false, BlendKind::Replace,
         FilterKind::Bilinear, 24.0f / 13, 2.6f, 1},
    };
    std::mt19937 rng(17);
    std::vector<std::uint32_t> texels = texelRuns(rng, 13 * 9); // alpha 0, 255 and between
    std::vector<std::uint32_t> pow2Texels = texelRuns(rng, 16 * 8);
    std::vector<std::uint32_t> noise(kW * kH);
    for (auto& p : noise)
        p = rng();
    auto draw = [&](const Case& c, bool queued, int threads) {
        std::vector<std::uint32_t> target = noise;
        DrawState s;
        s.target = {target.data(), kW, kH, kW};
        s.viewport = {0, 0, kW, kH};
        s.shader = PixelShaderKind::Textured;
        s.texture = c.pow2Texture ? TextureSource{pow2Texels.data(), 16, 8, 16} : TextureSource{texels.data(), 13, 9, 13};
        s.blend = c.blend;
        s.filter = c.filter;
        auto at = [&](double x, double y, float u, float v) { return atPixel(x, y, kW, kH, u, v, c.alpha); };
        ClipVertex v[4] = {at(c.left, c.top, 0, 0), at(c.right, c.top, c.uRight, 0), at(c.left, c.bottom, 0, c.vBottom),
                           at(c.right, c.bottom, c.uRight, c.vBottom)};
        if (c.transposed)
            std::swap(v[1], v[2]);
        drawStripQuad(s, v, queued ? threads : 1);
        return target;
    };
    for (const Case& c : cases) {
        std::vector<std::uint32_t> reference;
        {
            KernelSetScope scope(KernelIsa::Scalar);
            reference = draw(c, false, 1);
        }
        ASSERT_NE(reference, noise) << c.name << ": the case draws nothing";
        for (KernelIsa isa : vectorSets()) {
            KernelSetScope scope(isa);
            EXPECT_EQ(reference, draw(c, false, 1)) << kernelIsaName(isa) << " " << c.name;
            EXPECT_EQ(reference, draw(c, true, 3)) << kernelIsaName(isa) << " " << c.name << ", in bands";
        }
    }
}

// Rows along the texture wider than a chunk are drawn as columns of a chunk
// each, a batch of rows at a time: sprites and layers scaled up and down,
// blended and copied, clipped at the target's edges, against the general
// walk, and in bands.
TEST(RasterKernelsTest, RowsWiderThanAChunkMatchTheGeneralWalk)
{
    constexpr int kW = 613, kH = 45;
    struct Case {
        const char* name;
        double left, top, right, bottom;
        float uRight, vBottom; // texture coordinates of the right and the bottom sides
        BlendKind blend;
        FilterKind filter;
        float alpha;
        bool pow2Texture = true; // 64 x 32 texels, else 61 x 29
    };
    const Case cases[] = {
        {"minified to three quarters, bilinear, blended", -7.5, 2.25, 620.3, 40.5, 627.8f * 4 / 3 / 64, 1.2f,
         BlendKind::AlphaModulated, FilterKind::Bilinear, 0.8f},
        {"minified to a half, bilinear, copied", 3, 1, 603, 44, 600 * 2.0f / 64, 2.7f, BlendKind::Replace,
         FilterKind::Bilinear, 1},
        {"minified to three quarters, point, added", 1.5, -3.5, 599.25, 30, 597.75f * 4 / 3 / 64, 0.9f,
         BlendKind::AlphaAdditive, FilterKind::Point, 0.7f},
        {"magnified, point, copied, odd width", 2, 3, 531, 43, 3.3f, 0.4f, BlendKind::Replace, FilterKind::Point, 1},
        // Point-sampled rows blended as their texels are fetched: whole groups,
        // a last group of a few pixels, groups that wrap at the texture's end.
        {"minified to three quarters, point, blended, untinted, wrapping", 0, 0, 613, 45, 612 * 4.0f / 3 / 61, 1.4f,
         BlendKind::AlphaModulated, FilterKind::Point, 1, false},
        {"minified to a half, point, blended, off the left edge", -9.3, 2.5, 600.6, 40, 609.9f * 2 / 64, 1.1f,
         BlendKind::AlphaModulated, FilterKind::Point, 0.6f},
        {"magnified, point, blended, odd width", 1.5, 0.25, 531.7, 44.5, 4.7f, 0.6f, BlendKind::AlphaModulated,
         FilterKind::Point, 0.9f, false},
        // At half size, groups of texels that run past the texture row's end.
        {"minified to a half, bilinear, blended, wrapping mid-group", 0.25, 1, 612.5, 44, 612.25f * 2 / 61, 1.6f,
         BlendKind::AlphaModulated, FilterKind::Bilinear, 0.8f, false},
        {"minified to a half, bilinear, starting on the row's last texel", 4.5, 2, 604.5, 41, 600 * 2.0f / 64, 1.2f,
         BlendKind::AlphaAdditive, FilterKind::Bilinear, 1},
        {"minified just short of one to one, point, added, untinted", 4, 3, 610.5, 42, 606.5f * 1.01f / 61, 1.3f,
         BlendKind::AlphaAdditive, FilterKind::Point, 1, false},
    };
    std::mt19937 rng(41);
    const std::vector<std::uint32_t> texels = texelRuns(rng, 64 * 32);
    const std::vector<std::uint32_t> oddTexels = texelRuns(rng, 61 * 29);
    std::vector<std::uint32_t> noise(kW * kH);
    for (auto& p : noise)
        p = rng();
    auto draw = [&](const Case& c, int threads) {
        std::vector<std::uint32_t> target = noise;
        DrawState s;
        s.target = {target.data(), kW, kH, kW};
        s.viewport = {0, 0, kW, kH};
        s.shader = PixelShaderKind::Textured;
        s.texture =
            c.pow2Texture ? TextureSource{texels.data(), 64, 32, 64} : TextureSource{oddTexels.data(), 61, 29, 61};
        s.blend = c.blend;
        s.filter = c.filter;
        auto at = [&](double x, double y, float u, float v) { return atPixel(x, y, kW, kH, u, v, c.alpha); };
        const ClipVertex v[4] = {at(c.left, c.top, 0, 0), at(c.right, c.top, c.uRight, 0),
                                 at(c.left, c.bottom, 0, c.vBottom), at(c.right, c.bottom, c.uRight, c.vBottom)};
        drawStripQuad(s, v, threads);
        return target;
    };
    for (const Case& c : cases) {
        std::vector<std::uint32_t> reference;
        {
            KernelSetScope scope(KernelIsa::Scalar);
            reference = draw(c, 1);
        }
        for (KernelIsa isa : vectorSets()) {
            KernelSetScope scope(isa);
            EXPECT_EQ(reference, draw(c, 1)) << kernelIsaName(isa) << " " << c.name;
            EXPECT_EQ(reference, draw(c, 3)) << kernelIsaName(isa) << " " << c.name << ", in bands";
        }
    }
}
