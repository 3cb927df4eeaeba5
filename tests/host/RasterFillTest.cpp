// Coverage rules of the rasterizer: top-left fill rule on shared edges,
// clipping to the viewport and scissor, guard-band clipping of large
// triangles, and degenerate input that must be skipped.

#include "host/raster/Rasterizer.h"
#include "host/raster/SpanKernels.h"
#include "tests/host/KernelSetScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace host::raster;

namespace {

// A target of counters: each triangle adds 1 to the red channel of every
// pixel it covers (additive blend, colour (1/255, 0, 0, 1)).
struct CoverageTarget {
    int width, height;
    std::vector<std::uint32_t> pixels;
    Rasterizer raster;

    CoverageTarget(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, 0u)
    {
        DrawState s;
        s.target = {pixels.data(), w, h, w};
        s.viewport = {0, 0, static_cast<float>(w), static_cast<float>(h)};
        s.shader = PixelShaderKind::Solid;
        s.blend = BlendKind::AlphaAdditive;
        begin(s);
    }
    void begin(const DrawState& s) { EXPECT_TRUE(raster.begin(s)); }

    // A vertex at pixel coordinates (x, y) of the viewport (0, 0, width, height).
    ClipVertex at(double x, double y) const
    {
        ClipVertex v;
        v.x = static_cast<float>(x / width * 2 - 1);
        v.y = static_cast<float>(1 - y / height * 2);
        v.r = 1.0f / 255.0f;
        v.g = v.b = 0;
        v.a = 1;
        return v;
    }
    void tri(double x0, double y0, double x1, double y1, double x2, double y2)
    {
        raster.drawTriangle(at(x0, y0), at(x1, y1), at(x2, y2));
    }
    int count(int x, int y) const { return static_cast<int>(pixels[static_cast<std::size_t>(y) * width + x] & 0xFF); }
};

} // namespace

TEST(RasterFillTest, SquareSplitThroughPixelCentresCoversEachPixelOnce)
{
    // Every edge of both triangles runs through pixel centres: the top and
    // left edges of the square keep their pixels, the bottom and right edges
    // do not, and the shared diagonal belongs to exactly one triangle.
    CoverageTarget t(16, 16);
    t.tri(2.5, 2.5, 10.5, 2.5, 10.5, 10.5);
    t.tri(2.5, 2.5, 10.5, 10.5, 2.5, 10.5);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const int expected = (x >= 2 && x < 10 && y >= 2 && y < 10) ? 1 : 0;
            ASSERT_EQ(t.count(x, y), expected) << "pixel " << x << "," << y;
        }
}

TEST(RasterFillTest, JitteredMeshCoversEveryPixelExactlyOnce)
{
    // A mesh of quads over the whole target, inner vertices moved at random
    // (some exactly onto pixel centres and corners), each quad cut along a
    // random diagonal and both triangles given in random winding.
    constexpr int kSize = 64, kCells = 8;
    const double cell = static_cast<double>(kSize) / kCells;
    std::mt19937 rng(1234);
    for (int round = 0; round < 20; ++round) {
        CoverageTarget t(kSize, kSize);
        double px[kCells + 1][kCells + 1], py[kCells + 1][kCells + 1];
        std::uniform_real_distribution<double> jitter(-0.2 * cell, 0.2 * cell);
        std::uniform_int_distribution<int> kind(0, 3);
        for (int j = 0; j <= kCells; ++j)
            for (int i = 0; i <= kCells; ++i) {
                px[j][i] = i * cell;
                py[j][i] = j * cell;
                if (i == 0 || j == 0 || i == kCells || j == kCells)
                    continue;
                const int k = kind(rng);
                if (k == 0) { // onto a pixel centre
                    px[j][i] += std::floor(jitter(rng)) + 0.5;
                    py[j][i] += std::floor(jitter(rng)) + 0.5;
                } else if (k == 1) { // onto a pixel corner
                    px[j][i] += std::floor(jitter(rng));
                    py[j][i] += std::floor(jitter(rng));
                } else {
                    px[j][i] += jitter(rng);
                    py[j][i] += jitter(rng);
                }
            }
        for (int j = 0; j < kCells; ++j)
            for (int i = 0; i < kCells; ++i) {
                const double ax = px[j][i], ay = py[j][i], bx = px[j][i + 1], by = py[j][i + 1];
                const double cx = px[j + 1][i], cy = py[j + 1][i], dx = px[j + 1][i + 1], dy = py[j + 1][i + 1];
                if (kind(rng) & 1) {
                    t.tri(ax, ay, bx, by, dx, dy);
                    t.tri(dx, dy, cx, cy, ax, ay);
                } else {
                    t.tri(ax, ay, cx, cy, bx, by);
                    t.tri(bx, by, cx, cy, dx, dy);
                }
            }
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                ASSERT_EQ(t.count(x, y), 1) << "round " << round << " pixel " << x << "," << y;
    }
}

TEST(RasterFillTest, FanAroundSharedVertexHasNoGapsOrOverlaps)
{
    // Twelve thin triangles around one centre: many edges meet at a point.
    CoverageTarget t(32, 32);
    const double cx = 16.3, cy = 15.7, r = 40;
    constexpr int kSlices = 12;
    for (int k = 0; k < kSlices; ++k) {
        const double a0 = 2 * M_PI * k / kSlices, a1 = 2 * M_PI * (k + 1) / kSlices;
        t.tri(cx, cy, cx + r * std::cos(a0), cy + r * std::sin(a0), cx + r * std::cos(a1), cy + r * std::sin(a1));
    }
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(t.count(x, y), 1) << x << "," << y;
}

TEST(RasterFillTest, ViewportAndScissorLimitThePixels)
{
    std::vector<std::uint32_t> pixels(16 * 16, 0u);
    DrawState s;
    s.target = {pixels.data(), 16, 16, 16};
    s.viewport = {4, 2, 8, 8}; // pixels 4..11 x 2..9
    s.blend = BlendKind::Replace;
    s.colorization[0] = 1;
    Rasterizer r;
    ASSERT_TRUE(r.begin(s));
    ClipVertex a, b, c, d;
    a.x = -3, a.y = 3;  // far beyond the viewport on every side
    b.x = 3, b.y = 3;
    c.x = -3, c.y = -3;
    d.x = 3, d.y = -3;
    r.drawTriangle(a, b, c);
    r.drawTriangle(b, c, d);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(pixels[y * 16 + x] != 0, x >= 4 && x < 12 && y >= 2 && y < 10) << x << "," << y;

    std::fill(pixels.begin(), pixels.end(), 0u);
    s.scissorEnable = true;
    s.scissor = {6, 0, 9, 5};
    ASSERT_TRUE(r.begin(s));
    r.drawTriangle(a, b, c);
    r.drawTriangle(b, c, d);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(pixels[y * 16 + x] != 0, x >= 6 && x < 9 && y >= 2 && y < 5) << x << "," << y;

    s.scissor = {9, 9, 9, 12}; // empty
    EXPECT_FALSE(r.begin(s));
}

TEST(RasterFillTest, TrianglesBehindTheEyeOrWithBadNumbersAreSkipped)
{
    CoverageTarget t(16, 16);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    ClipVertex a = t.at(0, 0), b = t.at(16, 0), c = t.at(0, 16), d = t.at(16, 16);
    for (float bad : {nan, inf, -inf}) {
        for (int field = 0; field < 10; ++field) { // x, y, z, w, r, g, b, a, u, v
            ClipVertex x = a;
            (&x.x)[field] = bad;
            t.raster.drawTriangle(x, b, c);
            t.raster.drawQuad(b, x, d, c);
            t.raster.drawLine(x, b);
            t.raster.drawPoint(x);
        }
    }
    // Entirely behind the eye (w < 0), and a huge but finite triangle.
    ClipVertex na = a, nb = b, nc = c;
    na.w = nb.w = nc.w = -1;
    t.raster.drawTriangle(na, nb, nc);
    for (std::uint32_t p : t.pixels)
        ASSERT_EQ(p, 0u);
    ClipVertex ha = a, hb = b, hc = c;
    ha.x = -3e30f, hb.x = 3e30f, hc.y = -3e30f;
    t.raster.drawTriangle(ha, hb, hc); // must not crash; covers whatever lies inside
}

TEST(RasterFillTest, NearPlaneClipsAPartlyBehindTriangle)
{
    // One vertex behind the eye: the part with z >= 0 is drawn, clipped, and
    // the pixels it covers are those of the visible part only.
    CoverageTarget t(16, 16);
    ClipVertex a = t.at(0, 0), b = t.at(16, 0), c = t.at(0, 16);
    a.z = b.z = 0.5f;
    c.z = -0.5f; // the edge a-c and b-c cross z = 0 at their midpoints
    t.raster.drawTriangle(a, b, c);
    int covered = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            covered += t.count(x, y);
            if (y >= 8) {
                ASSERT_EQ(t.count(x, y), 0) << x << "," << y;
            }
        }
    EXPECT_GT(covered, 60);
}

TEST(RasterFillTest, LinesLeaveTheirLastPixelAndPointsHitOnePixel)
{
    CoverageTarget t(16, 16);
    t.raster.drawLine(t.at(2.5, 3.5), t.at(9.5, 3.5));
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ(t.count(x, 3), x >= 2 && x < 9 ? 1 : 0) << x;
    // A strip of two segments draws the shared vertex once.
    t.raster.drawLine(t.at(3.5, 6.5), t.at(3.5, 10.5));
    t.raster.drawLine(t.at(3.5, 10.5), t.at(3.5, 13.5));
    for (int y = 6; y < 13; ++y)
        EXPECT_EQ(t.count(3, y), 1) << y;
    EXPECT_EQ(t.count(3, 13), 0);
    t.raster.drawPoint(t.at(12.3, 1.7));
    EXPECT_EQ(t.count(12, 1), 1);
    t.raster.drawPoint(t.at(14.0, 14.0)); // on a corner: the pixel up and left
    EXPECT_EQ(t.count(13, 13), 1);
}

TEST(RasterFillTest, QuadCoversExactlyWhatItsTwoTrianglesCover)
{
    // Strip quads (a, b, c, d) drawn whole must give the pixels of triangles
    // (a, b, c) and (c, b, d): rotated rectangles at sub-pixel places, and a
    // crossed quad that cannot be drawn whole.
    std::mt19937 rng(99);
    std::uniform_real_distribution<double> pos(4, 28), angle(0, 6.3), size(0.5, 14);
    for (int round = 0; round < 200; ++round) {
        const double cx = pos(rng), cy = pos(rng), t = angle(rng), w = size(rng), h = size(rng);
        const double c = std::cos(t), s = std::sin(t);
        auto corner = [&](double x, double y) { return std::pair{cx + x * c - y * s, cy + x * s + y * c}; };
        auto [ax, ay] = corner(-w / 2, -h / 2);
        auto [bx, by] = corner(w / 2, -h / 2);
        auto [qx, qy] = corner(-w / 2, h / 2);
        auto [dx, dy] = corner(w / 2, h / 2);
        if (round % 10 == 9)
            std::swap(qx, dx), std::swap(qy, dy); // crossed
        CoverageTarget whole(32, 32), split(32, 32);
        whole.raster.drawQuad(whole.at(ax, ay), whole.at(bx, by), whole.at(qx, qy), whole.at(dx, dy));
        split.tri(ax, ay, bx, by, qx, qy);
        split.tri(qx, qy, bx, by, dx, dy);
        ASSERT_EQ(whole.pixels, split.pixels) << "round " << round;
    }
}

TEST(RasterFillTest, QuadCornersSnapAsTheirTrianglesOnHalvesAndFarOff)
{
    // A quad's corners are snapped to the 1/256 grid four at a time, a
    // triangle's one by one: corners exactly halfway between two grid points
    // (of either sign) and corners too far off for 32-bit grid units must
    // snap the same in both. Positions are given in 1/512 pixel units, odd
    // ones being halves, and reach the screen exactly.
    std::mt19937 rng(7);
    long drawn = 0;
    for (int round = 0; round < 400; ++round) {
        const bool farOff = round % 4 == 3;
        CoverageTarget whole(32, 32), split(32, 32);
        // Far off: a viewport 2^19 pixels wide centred on the target's
        // origin; a corner 30 viewports to the left, inside the guard band,
        // lies 2^32 grid units off.
        const float span = farOff ? 524288.0f : 32.0f;
        if (farOff) {
            DrawState s;
            s.target = {whole.pixels.data(), 32, 32, 32};
            s.viewport = {-span / 2, -span / 2, span, span};
            s.shader = PixelShaderKind::Solid;
            s.blend = BlendKind::AlphaAdditive;
            whole.begin(s);
            s.target.pixels = split.pixels.data();
            split.begin(s);
        }
        std::uniform_int_distribution<int> unit(-2000, 12000), jitter(-300, 300);
        const auto vertex = [&](double x, double y) {
            ClipVertex v = whole.at(0, 0);
            v.x = static_cast<float>(farOff ? x / (span / 2) : x / (span / 2) - 1);
            v.y = static_cast<float>(farOff ? -y / (span / 2) : 1 - y / (span / 2));
            return v;
        };
        double x0 = (2 * unit(rng) + 1) / 512.0, y0 = (2 * unit(rng) + 1) / 512.0;
        double x1 = x0 + (2 * std::abs(jitter(rng)) + 1000) / 512.0, y1 = y0 + (2 * std::abs(jitter(rng)) + 1000) / 512.0;
        if (farOff)
            x0 = -30.0 * span - 0.5 / 256;
        const bool skewed = round % 2 == 1;
        const auto shift = [&] { return skewed ? 2 * jitter(rng) / 512.0 : 0.0; };
        const ClipVertex a = vertex(x0, y0), b = vertex(x1, y0 + shift()), c = vertex(x0 + shift(), y1),
                         d = vertex(x1 + shift(), y1 + shift());
        whole.raster.drawQuad(a, b, c, d);
        split.raster.drawTriangle(a, b, c);
        split.raster.drawTriangle(c, b, d);
        ASSERT_EQ(whole.pixels, split.pixels) << "round " << round;
        drawn += std::count_if(whole.pixels.begin(), whole.pixels.end(), [](std::uint32_t p) { return p != 0; });
    }
    EXPECT_GT(drawn, 1000); // the quads reach the target
}

namespace {

// Which pixels a convex polygon covers, found pixel by pixel from its edge
// functions at the centres, in the rasterizer's 1/256 pixel units: the
// reference for the row walk, which finds the same spans edge by edge.
std::vector<int> coverageByEdgeFunctions(std::vector<std::pair<double, double>> poly, int width, int height)
{
    const int n = static_cast<int>(poly.size());
    std::vector<std::int64_t> X(n), Y(n);
    for (int i = 0; i < n; ++i) {
        X[i] = std::llround(poly[i].first * 256);
        Y[i] = std::llround(poly[i].second * 256);
    }
    const std::int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
    if (area < 0) {
        std::reverse(X.begin() + 1, X.end());
        std::reverse(Y.begin() + 1, Y.end());
    }
    std::vector<int> covered(static_cast<std::size_t>(width) * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::int64_t px = x * 256 + 128, py = y * 256 + 128;
            bool inside = true;
            for (int i = 0; i < n; ++i) {
                const int j = (i + 1) % n;
                const std::int64_t dx = X[j] - X[i], dy = Y[j] - Y[i];
                const std::int64_t e = dx * (py - Y[i]) - dy * (px - X[i]);
                const bool topLeft = dy < 0 || (dy == 0 && dx > 0);
                inside = inside && (e > 0 || (e == 0 && topLeft));
            }
            covered[static_cast<std::size_t>(y) * width + x] = inside ? 1 : 0;
        }
    return covered;
}

} // namespace

TEST(RasterFillTest, RowWalkMatchesTheEdgeFunctionsInAnyBand)
{
    // Vertices on the 1/256 grid (exact through the clip-space round trip on
    // this power-of-two target). Tall polygons cross the walk's batches of
    // rows; flat sides at and between pixel centres cut rows off; parts off
    // the target are clipped at its edges.
    constexpr int kW = 128, kH = 256;
    using Poly = std::vector<std::pair<double, double>>;
    struct Case {
        const char* name;
        Poly poly;
    };
    const Case cases[] = {
        {"tall thin sliver", {{60.25, 3.5}, {61.75, 250.125}, {59.5, 240.0}}},
        {"flat top and bottom on pixel centres", {{10.5, 20.5}, {90.5, 20.5}, {70.5, 200.5}, {30.5, 200.5}}},
        {"flat top and bottom between centres", {{10.3125, 20.6875}, {90.125, 20.6875}, {70.875, 199.1875}, {30.375, 199.1875}}},
        {"turned square", {{64, 10}, {120.5, 66.25}, {64, 122.5}, {7.5, 66.25}}},
        {"turned square, corners on pixel centres", {{64.5, 10.5}, {120.5, 66.5}, {64.5, 122.5}, {8.5, 66.5}}},
        {"triangle, middle corner on a pixel centre", {{30.5, 4.5}, {100.5, 90.5}, {50.25, 220.75}}},
        {"three sides facing one way", {{20, 5}, {100, 130}, {40, 250}, {8, 140}}},
        {"triangle with flat bottom, steep sides", {{64.125, 1.5}, {120.5, 230.5}, {5.25, 230.5}}},
        {"off every edge of the target", {{-40, 128}, {64, -60}, {170, 128}, {64, 320}}},
        {"a row high", {{3.5, 100.1875}, {120.5, 100.1875}, {120.5, 100.875}, {3.5, 100.875}}},
    };
    for (const Case& c : cases) {
        const std::vector<int> want = coverageByEdgeFunctions(c.poly, kW, kH);
        // Whole, then in bands whose edges fall inside the polygons.
        for (const std::vector<int>& cuts : {std::vector<int>{0, kH}, std::vector<int>{0, 37, 101, 102, 165, kH}}) {
            std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kW) * kH, 0u);
            CoverageTarget geometry(kW, kH);
            for (std::size_t b = 0; b + 1 < cuts.size(); ++b) {
                DrawState s;
                s.target = {pixels.data(), kW, kH, kW};
                s.viewport = {0, 0, kW, kH};
                s.shader = PixelShaderKind::Solid;
                s.blend = BlendKind::AlphaAdditive;
                Rasterizer r;
                ASSERT_TRUE(r.begin(s, cuts[b], cuts[b + 1]));
                std::vector<ClipVertex> v;
                for (auto [x, y] : c.poly)
                    v.push_back(geometry.at(x, y));
                if (v.size() == 4)
                    r.drawQuad(v[0], v[1], v[3], v[2]); // strip order
                else
                    r.drawTriangle(v[0], v[1], v[2]);
            }
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x)
                    ASSERT_EQ(static_cast<int>(pixels[static_cast<std::size_t>(y) * kW + x] & 0xFF),
                              want[static_cast<std::size_t>(y) * kW + x])
                        << c.name << ", " << cuts.size() - 1 << " bands, pixel " << x << "," << y;
        }
    }
}

namespace {

std::vector<std::uint32_t> randomWords(std::mt19937& rng, std::size_t count)
{
    std::vector<std::uint32_t> words(count);
    for (auto& w : words)
        w = rng();
    return words;
}

// The pixels drawn by the scalar reference and by each vector set.
template <class Draw>
void expectEverySetDrawsAsTheReference(Draw&& draw, const std::string& what)
{
    const auto reference = draw(KernelIsa::Scalar);
    for (KernelIsa isa : {KernelIsa::Sse2, KernelIsa::Avx2, KernelIsa::Avx512}) {
        if (isa <= bestKernelIsa()) {
            EXPECT_EQ(draw(isa), reference) << what << ", " << kernelIsaName(isa);
        }
    }
}

} // namespace

TEST(RasterFillTest, RectanglesTheShortcutCannotTakeDrawAsTheReference)
{
    // The vector sets set up quads with sides along the axes apart from other
    // quads; one whose fourth corner disagrees (texture off the plane of the
    // other three, another colour, another w) must still come out as the
    // scalar reference draws it, in either turn and with either corner first.
    constexpr int kW = 40, kH = 30;
    struct Case {
        const char* name;
        float skewU, cornerAlpha, rightW;
    };
    const Case cases[] = {
        {"all corners agree", 0, 0.6f, 1},
        {"texture off the plane at one corner", 0.75f, 0.6f, 1},
        {"one corner of another colour", 0, 0.3f, 1},
        {"the right side farther", 0, 0.6f, 2.5f},
    };
    std::mt19937 rng(8);
    const std::vector<std::uint32_t> texels = randomWords(rng, 11 * 7), noise = randomWords(rng, kW * kH);
    auto draw = [&](const Case& c, int order, KernelIsa isa) {
        KernelSetScope scope(isa);
        std::vector<std::uint32_t> target = noise;
        DrawState s;
        s.target = {target.data(), kW, kH, kW};
        s.viewport = {0, 0, kW, kH};
        s.shader = PixelShaderKind::Textured;
        s.texture = {texels.data(), 11, 7, 11};
        s.blend = BlendKind::AlphaModulated;
        s.filter = FilterKind::Bilinear;
        auto at = [&](double x, double y, float u, float v, float w) {
            ClipVertex p;
            p.x = static_cast<float>((x / kW * 2 - 1) * w);
            p.y = static_cast<float>((1 - y / kH * 2) * w);
            p.w = w, p.u = u, p.v = v, p.a = 0.6f;
            return p;
        };
        ClipVertex v[4] = {at(3.25, 2.5, 0, 0, 1), at(35.5, 2.5, 1.5f, 0, c.rightW), at(3.25, 27.75, 0, 2, 1),
                           at(35.5, 27.75, 1.5f + c.skewU, 2, c.rightW)};
        v[3].a = c.cornerAlpha;
        if (order == 1)
            std::swap(v[1], v[2]); // column first: the other turn
        if (order == 2)
            std::swap(v[0], v[3]), std::swap(v[1], v[2]); // from the opposite corner
        Rasterizer r;
        if (r.begin(s))
            r.drawQuad(v[0], v[1], v[2], v[3]);
        return target;
    };
    for (const Case& c : cases)
        for (int order = 0; order < 3; ++order) {
            ASSERT_NE(draw(c, order, KernelIsa::Scalar), noise) << c.name;
            expectEverySetDrawsAsTheReference([&](KernelIsa isa) { return draw(c, order, isa); },
                                              std::string(c.name) + ", order " + std::to_string(order));
        }
}

TEST(RasterFillTest, ARunOfRectanglesDrawsEachAsTheReferenceDoes)
{
    // One rasterizer draws a run of rectangles of one size, as sprites and
    // glyphs come: what it keeps from one to the next (their texture planes)
    // must never stand for another position, texture coordinates, texture,
    // filter or corner order.
    constexpr int kW = 48, kH = 40;
    std::mt19937 rng(21);
    const std::vector<std::uint32_t> big = randomWords(rng, 11 * 7), small = randomWords(rng, 5 * 3),
                                     noise = randomWords(rng, kW * kH);
    struct Step {
        double x, y;
        float u1, v1;
        bool smallTexture, bilinear, columnFirst;
    };
    const Step run[] = {
        {2.25, 3.5, 1, 1, false, false, false},   {20.75, 4, 1, 1, false, false, false},
        {3, 20.5, 2, 1, false, false, false},      {20, 21.25, 2, 1, true, false, false},
        {30.5, 2.125, 2, 1, true, true, false},    {9.375, 14, 2, 1, true, true, true},
        {33.625, 25, 2, 1, true, true, true},
    };
    auto draw = [&](KernelIsa isa) {
        KernelSetScope scope(isa);
        std::vector<std::uint32_t> target = noise;
        Rasterizer r;
        for (const Step& st : run) {
            DrawState s;
            s.target = {target.data(), kW, kH, kW};
            s.viewport = {0, 0, kW, kH};
            s.shader = PixelShaderKind::Textured;
            s.texture = st.smallTexture ? TextureSource{small.data(), 5, 3, 5} : TextureSource{big.data(), 11, 7, 11};
            s.blend = BlendKind::AlphaModulated;
            s.filter = st.bilinear ? FilterKind::Bilinear : FilterKind::Point;
            auto at = [&](double x, double y, float u, float v) {
                ClipVertex p;
                p.x = static_cast<float>(x / kW * 2 - 1);
                p.y = static_cast<float>(1 - y / kH * 2);
                p.u = u, p.v = v;
                return p;
            };
            ClipVertex v[4] = {at(st.x, st.y, 0, 0), at(st.x + 12, st.y, st.u1, 0), at(st.x, st.y + 9, 0, st.v1),
                               at(st.x + 12, st.y + 9, st.u1, st.v1)};
            if (st.columnFirst)
                std::swap(v[1], v[2]);
            if (r.begin(s))
                r.drawQuad(v[0], v[1], v[2], v[3]);
        }
        return target;
    };
    expectEverySetDrawsAsTheReference(draw, "the run");
}
