#include "host/raster/Rasterizer.h"

#include "host/raster/RowPrefetch.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>

namespace host::raster {
namespace {

// Guard band: x and y are clipped at this many times w rather than at w, so
// triangles that reach past the viewport keep their true edges.
constexpr float kGuard = 64.0f;
constexpr float kMinW = 1.0e-6f;
constexpr int kPlanes = 7;
constexpr int kMaxPoly = 3 + kPlanes;

const std::uint32_t kZeroTexel = 0;

std::int64_t floorDiv(std::int64_t a, std::int64_t b) // b > 0
{
    std::int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

constexpr int kSubpixelBits = 8;
constexpr int kSubpixel = 1 << kSubpixelBits; // 8 bits of sub-pixel precision

// floorDiv(a, kSubpixel) as one shift (an arithmetic shift rounds toward
// minus infinity): the pixel bounds of every draw take several.
std::int64_t floorSubpixel(std::int64_t a) { return a >> kSubpixelBits; }
std::int64_t ceilSubpixel(std::int64_t a) { return -(-a >> kSubpixelBits); }

bool finite(const ClipVertex& v)
{
    // Infinity or NaN: every exponent bit set. The ten values (position,
    // colour, texture coordinates) tested at once, as the vertex routine
    // stored them (whole vectors, so that these loads need not wait).
    const __m128i exponent = _mm_set1_epi32(0x7F800000);
    const __m128i position = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&v.x)), exponent);
    const __m128i colour = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&v.r)), exponent);
    const __m128i uv = _mm_and_si128(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&v.u)), exponent);
    const __m128i bad = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi32(position, exponent), _mm_cmpeq_epi32(colour, exponent)),
                                     _mm_cmpeq_epi32(uv, exponent));
    return _mm_movemask_epi8(bad) == 0;
}

float planeDistance(const ClipVertex& v, int plane)
{
    switch (plane) {
    case 0: return v.z;
    case 1: return v.w - v.z;
    case 2: return kGuard * v.w - v.x;
    case 3: return kGuard * v.w + v.x;
    case 4: return kGuard * v.w - v.y;
    case 5: return kGuard * v.w + v.y;
    default: return v.w - kMinW;
    }
}

ClipVertex lerp(const ClipVertex& a, const ClipVertex& b, float t)
{
    ClipVertex r;
    const float* pa = &a.x;
    const float* pb = &b.x;
    float* pr = &r.x;
    for (int i = 0; i < 10; ++i)
        pr[i] = pa[i] + (pb[i] - pa[i]) * t;
    return r;
}

// Clips a convex polygon against every plane; returns the new vertex count.
int clipPolygon(ClipVertex* poly, int count, int maxCount)
{
    ClipVertex scratch[kMaxPoly + 2];
    for (int plane = 0; plane < kPlanes && count > 0; ++plane) {
        int out = 0;
        for (int i = 0; i < count; ++i) {
            const ClipVertex& cur = poly[i];
            const ClipVertex& next = poly[(i + 1) % count];
            const float dc = planeDistance(cur, plane);
            const float dn = planeDistance(next, plane);
            if (dc >= 0 && out < maxCount)
                scratch[out++] = cur;
            if ((dc >= 0) != (dn >= 0) && out < maxCount)
                scratch[out++] = lerp(cur, next, dc / (dc - dn));
        }
        // A segment (count 2) stays a segment.
        if (count == 2 && out > 2)
            out = 2;
        std::copy(scratch, scratch + out, poly);
        count = out;
    }
    return count;
}

// Whether the four vertices of a quad are finite and inside every clip
// plane (outsideMask 0), found for all four at once.
bool quadInsideAllPlanes(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, const ClipVertex& d)
{
    __m128 x = _mm_loadu_ps(&a.x), y = _mm_loadu_ps(&b.x), z = _mm_loadu_ps(&c.x), w = _mm_loadu_ps(&d.x);
    // v - v is 0 for a finite value and NaN for any other, and a NaN stays
    // in a sum: one sum of the differences of all forty values tells.
    const auto spread = [](__m128 v) { return _mm_sub_ps(v, v); };
    const auto uv = [](const ClipVertex& v) { return _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(&v.u))); };
    __m128 sum = _mm_add_ps(_mm_add_ps(spread(x), spread(y)), _mm_add_ps(spread(z), spread(w)));
    sum = _mm_add_ps(sum, _mm_add_ps(_mm_add_ps(spread(_mm_loadu_ps(&a.r)), spread(_mm_loadu_ps(&b.r))),
                                     _mm_add_ps(spread(_mm_loadu_ps(&c.r)), spread(_mm_loadu_ps(&d.r)))));
    sum = _mm_add_ps(sum, _mm_add_ps(_mm_add_ps(spread(uv(a)), spread(uv(b))), _mm_add_ps(spread(uv(c)), spread(uv(d)))));
    // Each coordinate of the four side by side, then every plane distance
    // rounded as planeDistance rounds it.
    _MM_TRANSPOSE4_PS(x, y, z, w);
    const __m128 zero = _mm_setzero_ps();
    const __m128 g = _mm_mul_ps(_mm_set1_ps(kGuard), w);
    __m128 outside = _mm_or_ps(_mm_cmplt_ps(z, zero), _mm_cmplt_ps(_mm_sub_ps(w, z), zero));
    outside = _mm_or_ps(outside, _mm_or_ps(_mm_cmplt_ps(_mm_sub_ps(g, x), zero), _mm_cmplt_ps(_mm_add_ps(g, x), zero)));
    outside = _mm_or_ps(outside, _mm_or_ps(_mm_cmplt_ps(_mm_sub_ps(g, y), zero), _mm_cmplt_ps(_mm_add_ps(g, y), zero)));
    outside = _mm_or_ps(outside, _mm_cmplt_ps(_mm_sub_ps(w, _mm_set1_ps(kMinW)), zero));
    return _mm_movemask_ps(_mm_or_ps(outside, _mm_cmpunord_ps(sum, sum))) == 0;
}

// Per-vertex code of the planes it lies outside of.
unsigned outsideMask(const ClipVertex& v)
{
    // planeDistance for every plane, spelled out so that no switch is taken.
    const float g = kGuard * v.w;
    return static_cast<unsigned>(v.z < 0) | static_cast<unsigned>(v.w - v.z < 0) << 1 |
           static_cast<unsigned>(g - v.x < 0) << 2 | static_cast<unsigned>(g + v.x < 0) << 3 |
           static_cast<unsigned>(g - v.y < 0) << 4 | static_cast<unsigned>(g + v.y < 0) << 5 |
           static_cast<unsigned>(v.w - kMinW < 0) << 6;
}

// Walks floor(M / a) as M grows by a fixed step each row, exactly.
// (Fields are left unset until init: edges are set up per draw, and cheaply.)
struct FloorStepper {
    std::int64_t q, r, a, dq, dr;
    void init(std::int64_t m, std::int64_t divisor, std::int64_t step)
    {
        a = divisor;
        q = floorDiv(m, a);
        r = m - q * a;
        dq = floorDiv(step, a);
        dr = step - dq * a;
    }
    void next()
    {
        // Without a branch: whether the remainder carries follows the edge's
        // slope, which a branch predictor guesses badly.
        q += dq;
        r += dr;
        const std::int64_t carry = r >= a ? 1 : 0;
        q += carry;
        r -= a & -carry;
    }
    // The same as n calls of next().
    void skip(std::int64_t n)
    {
        q += dq * n;
        r += dr * n;
        const std::int64_t carry = floorDiv(r, a);
        q += carry;
        r -= carry * a;
    }
};

// Rows walked at a time: each edge narrows the spans of a batch in a loop of
// its own, so its stepper stays in registers and the rows' carries overlap.
constexpr int kRowBatch = 64;

// The shortest turned row whose row below is asked for ahead (see
// drawRowsFetchedTogether).
constexpr int kShortestPrefetched = 49;

// The span ends of `rows` rows narrowed to an edge: the first column raised
// to an edge bounding the polygon from the left (its stepper walks -x), or
// the last one lowered to an edge bounding it from the right.
template <bool FromLeft>
void narrowSpans(FloorStepper& s, int rows, std::int64_t* bound)
{
    std::int64_t q = s.q, r = s.r;
    const std::int64_t a = s.a, dq = s.dq, dr = s.dr;
    for (int j = 0; j < rows; ++j) {
        bound[j] = FromLeft ? std::max(bound[j], -q) : std::min(bound[j], q);
        // As FloorStepper::next, with the carry taken from the remainder
        // less the divisor: two steps deep per row rather than four.
        const std::int64_t t = r + dr, u = t - a;
        const bool carry = u >= 0;
        r = carry ? u : t;
        q += dq + carry;
    }
    s.q = q;
    s.r = r;
}

// A sloped edge and the rows it bounds: those whose pixel centres lie within
// its own vertical extent. On any other row of a strictly convex polygon the
// edge's line passes outside the polygon, so another edge on its side is
// strictly tighter there and this one need not be walked.
struct SlopedEdge {
    FloorStepper step;
    std::int64_t at;          // the row the stepper stands at
    std::int64_t first, last; // the rows it bounds
    // Narrows the spans of rows top .. top + rows - 1 that this edge bounds.
    void narrow(std::int64_t top, int rows, std::int64_t* bound, void (*along)(FloorStepper&, int, std::int64_t*))
    {
        const std::int64_t from = std::max(top, first), to = std::min(top + rows - 1, last);
        if (from > to)
            return;
        if (at < from)
            step.skip(from - at);
        along(step, static_cast<int>(to - from + 1), bound + (from - top));
        at = to + 1;
    }
};

// Gradient of one attribute over the screen.
// (No initialisers: a polygon sets up only the planes it uses, and zeroing
// the rest cost as much as a sprite's other set-up.)
struct Plane {
    double f0, fx, fy;
    double at(double x, double y, double x0, double y0) const { return f0 + fx * (x - x0) + fy * (y - y0); }
};

// The plane through values f0, f1, f2 at the corners (px[i], py[i]) of a
// triangle whose doubled signed area is det.
Plane planeThrough(double f0, double f1, double f2, const double* px, const double* py, double det)
{
    Plane p;
    p.f0 = f0;
    p.fx = ((f1 - f0) * (py[2] - py[0]) - (f2 - f0) * (py[1] - py[0])) / det;
    p.fy = ((f2 - f0) * (px[1] - px[0]) - (f1 - f0) * (px[2] - px[0])) / det;
    return p;
}

bool sameColour(const ClipVertex& a, const ClipVertex& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// sameColour(a, b) && sameColour(a, c) && sameColour(a, d), the four
// channels compared at once (the same float comparison).
bool sameColourFour(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, const ClipVertex& d)
{
    const __m128 ca = _mm_loadu_ps(&a.r);
    const __m128 same = _mm_and_ps(_mm_and_ps(_mm_cmpeq_ps(ca, _mm_loadu_ps(&b.r)), _mm_cmpeq_ps(ca, _mm_loadu_ps(&c.r))),
                                   _mm_cmpeq_ps(ca, _mm_loadu_ps(&d.r)));
    return _mm_movemask_ps(same) == 0xF;
}

// Whether a quad's fourth vertex, at (x3, y3), carries the texture
// coordinates the planes of the other three give there (up to rounding).
bool onTexturePlanes(const Plane& pu, const Plane& pv, const ClipVertex& d, double x3, double y3, double x0, double y0,
                     double tw, double th, double shift)
{
    const double du = pu.at(x3, y3, x0, y0) - (d.u * tw - shift);
    const double dv = pv.at(x3, y3, x0, y0) - (d.v * th - shift);
    return std::fabs(du) <= 1e-7 * (1 + std::fabs(d.u * tw)) && std::fabs(dv) <= 1e-7 * (1 + std::fabs(d.v * th));
}

bool isPow2(int n) { return n > 0 && (n & (n - 1)) == 0; }

// Every side along an axis and none of zero length: a rectangle on screen,
// as sprites, glyphs and backgrounds drawn without rotation are. (Opposite
// corners apart in both coordinates leave no side of zero length.)
bool isRectangle(const std::int64_t* X, const std::int64_t* Y)
{
    const bool alongAxes = (X[0] == X[1] || Y[0] == Y[1]) & (X[1] == X[2] || Y[1] == Y[2]) &
                           (X[2] == X[3] || Y[2] == Y[3]) & (X[3] == X[0] || Y[3] == Y[0]);
    return alongAxes & (X[0] != X[2]) & (Y[0] != Y[2]) & (X[1] != X[3]);
}

// std::llround (halves away from zero), without the library call for the
// values positions and steps take.
std::int64_t roundToInt(double x)
{
    if (!(std::fabs(x) < 4.0e18))
        return std::llround(x);
    const std::int64_t i = static_cast<std::int64_t>(x); // toward zero; x - i is then exact
    const double f = x - static_cast<double>(i);
    // Without branches: sub-pixel fractions are as good as random, and a
    // branch on them is mispredicted half the time.
    return i + static_cast<std::int64_t>(f >= 0.5) - static_cast<std::int64_t>(f <= -0.5);
}

// roundToInt of the four lanes of p and q (in that order) into r: the same
// truncation, exact fraction and halves away from zero, four at a time.
// False, leaving r as it was, unless all four fit in 32 bits.
[[gnu::always_inline]] inline bool snapFour(__m128d p, __m128d q, std::int32_t* r)
{
    const __m128d sign = _mm_set1_pd(-0.0), limit = _mm_set1_pd(2147483647.0);
    const __m128d fits = _mm_and_pd(_mm_cmplt_pd(_mm_andnot_pd(sign, p), limit),
                                    _mm_cmplt_pd(_mm_andnot_pd(sign, q), limit)); // and not NaN
    if (_mm_movemask_pd(fits) != 3)
        return false;
    const __m128i wholeP = _mm_cvttpd_epi32(p), wholeQ = _mm_cvttpd_epi32(q);
    const __m128d fracP = _mm_sub_pd(p, _mm_cvtepi32_pd(wholeP)), fracQ = _mm_sub_pd(q, _mm_cvtepi32_pd(wholeQ));
    const __m128d half = _mm_set1_pd(0.5), minusHalf = _mm_set1_pd(-0.5);
    // The 64-bit masks narrowed to 32 bits each, in the order of the whole parts.
    const auto narrow = [](__m128d a, __m128d b) {
        return _mm_castps_si128(_mm_shuffle_ps(_mm_castpd_ps(a), _mm_castpd_ps(b), _MM_SHUFFLE(2, 0, 2, 0)));
    };
    const __m128i up = narrow(_mm_cmpge_pd(fracP, half), _mm_cmpge_pd(fracQ, half));
    const __m128i down = narrow(_mm_cmple_pd(fracP, minusHalf), _mm_cmple_pd(fracQ, minusHalf));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(r),
                     _mm_add_epi32(_mm_sub_epi32(_mm_unpacklo_epi64(wholeP, wholeQ), up), down));
    return true;
}

std::int64_t clampStep(double step)
{
    constexpr double kMax = 4096.0 * 4294967296.0; // 4096 texels per pixel is far beyond any use
    if (!(step > -kMax))
        return step < 0 ? static_cast<std::int64_t>(-kMax) : 0; // NaN: 0
    if (step > kMax)
        return static_cast<std::int64_t>(kMax);
    return roundToInt(step);
}

// std::floor for |x| < 2^63, where the conversion to an integer is exact
// (truncation), without the library call: a draw's set-up takes four.
double floorSmall(double x)
{
    const double t = static_cast<double>(static_cast<std::int64_t>(x));
    return t - (t > x ? 1.0 : 0.0);
}

double wrapTexel(double x, int size)
{
    if (!(std::fabs(x) < 1.0e15))
        return 0;
    // Over a power of two the division is a multiply by its exact inverse,
    // the same number and a fraction of the time.
    const double turns = (size & (size - 1)) == 0 ? x * (1.0 / size) : x / size;
    return x - floorSmall(turns) * size;
}

// The whole texel of a 32.32 coordinate, wrapped into 0..size-1.
int wrapTexelIndex(std::int64_t fixed, int size)
{
    const int x = static_cast<int>(fixed >> 32);
    if ((size & (size - 1)) == 0)
        return x & (size - 1);
    const int r = x % size;
    return r < 0 ? r + size : r;
}

constexpr std::int64_t kTexelOne = std::int64_t(1) << 32;

// Rows up to this many pixels are short: drawn through a column table, up to
// kShortRowLines rows a call.
constexpr int kShortRow = 64;
constexpr int kShortRowLines = 32;

std::int64_t texelFixed(double x)
{
    return static_cast<std::int64_t>(floorSmall(x * 4294967296.0));
}

// Affine texture coordinates step in 32.32 fixed point from the first pixel
// of the bounding box: exact for the whole-texel steps of sprites drawn one
// to one, and free of per-row floating-point work.
struct AffineSteps {
    std::int64_t u, v;       // at the box's first pixel
    std::int64_t du, dv;     // a pixel along the row
    std::int64_t duRow, dvRow; // a row down
};

// A plane's texture coordinate at the centre of pixel (column, row), wrapped
// into the texture, in 32.32 fixed point.
// (Inlined: a rectangle takes two, for u and v, whose work then overlaps.)
[[gnu::always_inline]] inline std::int64_t texelAt(const Plane& p, std::int64_t column, std::int64_t row, double x0, double y0, int size)
{
    const double sx = static_cast<double>(column) + 0.5, sy = static_cast<double>(row) + 0.5;
    const double x = p.at(sx, sy, x0, y0);
    // Most draws start inside the texture. Over a power of two, x / size is
    // then exact and below 1, so wrapTexel hands x back as it is, and
    // texelFixed's floor of a value not below zero is its truncation: the
    // same number without the two floors' long chain of conversions.
    if ((size & (size - 1)) == 0 && x >= 0 && x < size)
        return static_cast<std::int64_t>(x * 4294967296.0);
    return texelFixed(wrapTexel(x, size));
}

AffineSteps affineSteps(const Plane& pu, const Plane& pv, std::int64_t colFirst, std::int64_t rowFirst, double x0,
                        double y0, const TextureSource& texture)
{
    return {texelAt(pu, colFirst, rowFirst, x0, y0, texture.width),
            texelAt(pv, colFirst, rowFirst, x0, y0, texture.height),
            clampStep(pu.fx * 4294967296.0),
            clampStep(pv.fx * 4294967296.0),
            clampStep(pu.fy * 4294967296.0),
            clampStep(pv.fy * 4294967296.0)};
}

} // namespace

bool Rasterizer::findBounds(const DrawState& state, int bandTop, int bandBottom)
{
    const ViewportF& vp = state.viewport;
    if (!(vp.width > 0 && vp.height > 0) || !std::isfinite(vp.x) || !std::isfinite(vp.y) ||
        !std::isfinite(vp.width) || !std::isfinite(vp.height))
        return false;
    // Pixels whose centres lie inside the viewport.
    auto edge = [](double v, int lo, int hi) {
        double e = std::ceil(v - 0.5);
        return static_cast<int>(std::clamp(e, static_cast<double>(lo), static_cast<double>(hi)));
    };
    bounds_.left = edge(vp.x, 0, state.target.width);
    bounds_.right = edge(static_cast<double>(vp.x) + vp.width, 0, state.target.width);
    bounds_.top = edge(vp.y, 0, state.target.height);
    bounds_.bottom = edge(static_cast<double>(vp.y) + vp.height, 0, state.target.height);
    if (state.scissorEnable) {
        bounds_.left = std::max(bounds_.left, state.scissor.left);
        bounds_.top = std::max(bounds_.top, state.scissor.top);
        bounds_.right = std::min(bounds_.right, state.scissor.right);
        bounds_.bottom = std::min(bounds_.bottom, state.scissor.bottom);
    }
    return !bounds_.empty() && std::max(bounds_.top, bandTop) < std::min(bounds_.bottom, bandBottom);
}

bool Rasterizer::begin(const DrawState& state, int bandTop, int bandBottom)
{
    state_ = state;
    bandTop_ = bandTop;
    bandBottom_ = bandBottom;
    if (!state.target.pixels || state.target.width <= 0 || state.target.height <= 0)
        return false;
    // Draws come in runs with the same target, viewport and scissor: their
    // pixel rectangle is that of the draw before.
    const ViewportF& vp = state.viewport;
    const PixelRect scissor = state.scissorEnable ? state.scissor : PixelRect{};
    const BoundsKey key{true,         state.target.width, state.target.height, vp.x,          vp.y,
                        vp.width,     vp.height,          state.scissorEnable, scissor.left,  scissor.top,
                        scissor.right, scissor.bottom,    bandTop,             bandBottom};
    if (!(key == boundsKey_)) {
        boundsKey_ = key;
        boundsDrawable_ = findBounds(state, bandTop, bandBottom);
    }
    if (!boundsDrawable_)
        return false;

    readsTexture_ = shaderReadsTexture(state.shader);
    texture_ = state.texture;
    if (!texture_.pixels || texture_.width <= 0 || texture_.height <= 0) {
        texture_.pixels = &kZeroTexel;
        texture_.width = texture_.height = texture_.pitch = 1;
    }
    textureApart_ = !textureInTarget();
    rectangleRunValid_ = false;
    const bool pow2 = isPow2(texture_.width) && isPow2(texture_.height);
    const KernelIsa isa = kernelIsa();
    // The scalar set is the reference: it takes the general walk everywhere,
    // so comparing it with the others checks the shortcuts too.
    fastPaths_ = isa != KernelIsa::Scalar;
    // Draws come in runs of the same pipeline state (sprites, glyphs): their
    // kernels are those of the draw before.
    const KernelChoice choice{true, isa, state.shader, state.blend, state.filter, pow2};
    if (choice == kernels_)
        return true;
    kernels_ = choice;
    fetchAffine_ = selectFetch(state.filter, pow2, false, isa);
    fetchPersp_ = selectFetch(state.filter, pow2, true, isa);
    fetchRows_ = selectFetchRows(state.filter, pow2, isa);
    fetchAlongRows_ = selectFetchAlongRows(state.filter, pow2, isa);
    tintAffine_ = selectTint(false, isa);
    tintPersp_ = selectTint(true, isa);
    shadeWhite_ = selectShade(state.shader, state.blend, TintMode::White, isa);
    shadeConstant_ = selectShade(state.shader, state.blend, TintMode::Constant, isa);
    shadeVarying_ = selectShade(state.shader, state.blend, TintMode::Varying, isa);
    shadeRowsWhite_ = selectShadeRows(state.shader, state.blend, TintMode::White, isa);
    shadeRowsConstant_ = selectShadeRows(state.shader, state.blend, TintMode::Constant, isa);
    shadeColumnsWhite_ = selectShadeColumns(state.shader, state.blend, TintMode::White, isa);
    shadeColumnsConstant_ = selectShadeColumns(state.shader, state.blend, TintMode::Constant, isa);
    shadeSpansWhite_ = selectShadeSpans(state.shader, state.blend, TintMode::White, isa);
    shadeSpansConstant_ = selectShadeSpans(state.shader, state.blend, TintMode::Constant, isa);
    return true;
}

Rasterizer::ScreenVertex Rasterizer::toScreen(const ClipVertex& v) const
{
    const ViewportF& vp = state_.viewport;
    ScreenVertex s;
    s.invW = 1.0 / v.w;
    s.x = vp.x + (v.x * s.invW + 1.0) * vp.width * 0.5;
    s.y = vp.y + (1.0 - v.y * s.invW) * vp.height * 0.5;
    s.attr = &v;
    return s;
}

[[gnu::always_inline]] inline void Rasterizer::placeQuad(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, const ClipVertex& d,
                           ScreenVertex* s, std::int64_t* X, std::int64_t* Y) const
{
    // toScreen's operations on the four corners, each coordinate of all four
    // side by side (a, b, c, d), two lanes of doubles at a time.
    const ViewportF& vp = state_.viewport;
    __m128 x = _mm_loadu_ps(&a.x), y = _mm_loadu_ps(&b.x), z = _mm_loadu_ps(&c.x), w = _mm_loadu_ps(&d.x);
    _MM_TRANSPOSE4_PS(x, y, z, w);
    const __m128d one = _mm_set1_pd(1.0), half = _mm_set1_pd(0.5);
    const __m128d left = _mm_set1_pd(vp.x), top = _mm_set1_pd(vp.y);
    const __m128d width = _mm_set1_pd(vp.width), height = _mm_set1_pd(vp.height);
    // (Written out, not in loops over arrays, which -O2 leaves in memory.)
    const __m128d invWab = _mm_div_pd(one, _mm_cvtps_pd(w)), invWcd = _mm_div_pd(one, _mm_cvtps_pd(_mm_movehl_ps(w, w)));
    const auto screenX = [&](__m128d xs, __m128d iw) {
        return _mm_add_pd(left, _mm_mul_pd(_mm_mul_pd(_mm_add_pd(_mm_mul_pd(xs, iw), one), width), half));
    };
    const auto screenY = [&](__m128d ys, __m128d iw) {
        return _mm_add_pd(top, _mm_mul_pd(_mm_mul_pd(_mm_sub_pd(one, _mm_mul_pd(ys, iw)), height), half));
    };
    const __m128d xab = screenX(_mm_cvtps_pd(x), invWab), xcd = screenX(_mm_cvtps_pd(_mm_movehl_ps(x, x)), invWcd);
    const __m128d yab = screenY(_mm_cvtps_pd(y), invWab), ycd = screenY(_mm_cvtps_pd(_mm_movehl_ps(y, y)), invWcd);
    // The strip's corners taken round: a, b, d, c.
    const auto low = [](ScreenVertex& v, __m128d sx, __m128d sy, __m128d iw, const ClipVertex& attr) {
        _mm_storel_pd(&v.x, sx);
        _mm_storel_pd(&v.y, sy);
        _mm_storel_pd(&v.invW, iw);
        v.attr = &attr;
    };
    const auto high = [](ScreenVertex& v, __m128d sx, __m128d sy, __m128d iw, const ClipVertex& attr) {
        _mm_storeh_pd(&v.x, sx);
        _mm_storeh_pd(&v.y, sy);
        _mm_storeh_pd(&v.invW, iw);
        v.attr = &attr;
    };
    low(s[0], xab, yab, invWab, a);
    high(s[1], xab, yab, invWab, b);
    low(s[3], xcd, ycd, invWcd, c);
    high(s[2], xcd, ycd, invWcd, d);
    // Snapped as rasterizeConvex snaps them, from the same registers.
    const __m128d subpixel = _mm_set1_pd(kSubpixel);
    alignas(16) std::int32_t snappedX[4], snappedY[4];
    if (snapFour(_mm_mul_pd(xab, subpixel), _mm_mul_pd(xcd, subpixel), snappedX) &&
        snapFour(_mm_mul_pd(yab, subpixel), _mm_mul_pd(ycd, subpixel), snappedY)) {
        X[0] = snappedX[0], X[1] = snappedX[1], X[2] = snappedX[3], X[3] = snappedX[2];
        Y[0] = snappedY[0], Y[1] = snappedY[1], Y[2] = snappedY[3], Y[3] = snappedY[2];
        return;
    }
    for (int i = 0; i < 4; ++i) {
        X[i] = roundToInt(s[i].x * kSubpixel);
        Y[i] = roundToInt(s[i].y * kSubpixel);
    }
}

[[gnu::always_inline]] inline Rasterizer::PixelBox Rasterizer::pixelsWithin(std::int64_t xMin, std::int64_t xMax, std::int64_t yMin,
                                              std::int64_t yMax) const
{
    return {std::max<std::int64_t>(ceilSubpixel(yMin - kSubpixel / 2), bounds_.top),
            std::min<std::int64_t>(floorSubpixel(yMax - kSubpixel / 2), bounds_.bottom - 1),
            std::max<std::int64_t>(ceilSubpixel(xMin - kSubpixel / 2), bounds_.left),
            std::min<std::int64_t>(floorSubpixel(xMax - kSubpixel / 2), bounds_.right - 1)};
}

[[gnu::always_inline]] inline void Rasterizer::useConstantTint(const ClipVertex& colour)
{
    const float prod[4] = {colour.r * state_.colorization[0], colour.g * state_.colorization[1],
                           colour.b * state_.colorization[2], colour.a * state_.colorization[3]};
    // Sprites of a run share their colour: packed once for them all.
    if (!tintPacked_ || std::memcmp(prod, tintProduct_, sizeof prod) != 0) {
        std::memcpy(tintProduct_, prod, sizeof prod);
        tintPacked_ = true;
        constTint_ = packUnorm(prod);
    }
    shadeConst_ = constTint_ == 0xFFFFFFFFu ? shadeWhite_ : shadeConstant_;
}

void Rasterizer::drawTriangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c)
{
    if (!finite(a) || !finite(b) || !finite(c))
        return;
    const unsigned ma = outsideMask(a), mb = outsideMask(b), mc = outsideMask(c);
    if (ma & mb & mc)
        return;
    if ((ma | mb | mc) == 0) {
        rasterizeTriangle(toScreen(a), toScreen(b), toScreen(c));
        return;
    }
    ClipVertex poly[kMaxPoly + 2] = {a, b, c};
    rasterizeClipped(poly, clipPolygon(poly, 3, kMaxPoly));
}

void Rasterizer::drawQuad(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, const ClipVertex& d)
{
    // As one polygon a, b, d, c when nothing needs clipping, so each row is one
    // span; the pixels are those of the two triangles (shared edge drawn once).
    if (quadInsideAllPlanes(a, b, c, d)) {
        ScreenVertex s[4];
        std::int64_t X[4], Y[4];
        placeQuad(a, b, c, d, s, X, Y);
        const ScreenVertex* v[4] = {&s[0], &s[1], &s[2], &s[3]};
        // (rasterizeSnapped may turn the corners round in place.)
        const std::int64_t x[4] = {X[0], X[1], X[2], X[3]}, y[4] = {Y[0], Y[1], Y[2], Y[3]};
        // Rectangles on screen (sprites, glyphs, backgrounds) set up apart.
        if (fastPaths_ && isRectangle(X, Y) ? rasterizeRectangle(v, X, Y) : rasterizeSnapped(v, 4, X, Y))
            return;
        // The two triangles (a, b, c) and (c, b, d) from the corners as
        // placed and snapped, to the last bit what drawTriangle would find
        // again for each (every corner inside every plane). The scalar set,
        // the reference, finds them again.
        if (!fastPaths_) {
            drawTriangle(a, b, c);
            drawTriangle(c, b, d);
            return;
        }
        const ScreenVertex* first[3] = {&s[0], &s[1], &s[3]};
        std::int64_t firstX[3] = {x[0], x[1], x[3]}, firstY[3] = {y[0], y[1], y[3]};
        rasterizeSnapped(first, 3, firstX, firstY);
        const ScreenVertex* second[3] = {&s[3], &s[1], &s[2]};
        std::int64_t secondX[3] = {x[3], x[1], x[2]}, secondY[3] = {y[3], y[1], y[2]};
        rasterizeSnapped(second, 3, secondX, secondY);
        return;
    }
    drawTriangle(a, b, c);
    drawTriangle(c, b, d);
}

bool Rasterizer::quadOverwritesTarget(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c,
                                      const ClipVertex& d) const
{
    const PixelView& t = state_.target;
    if (state_.blend != BlendKind::Replace || bounds_.left != 0 || bounds_.top != 0 || bounds_.right != t.width ||
        bounds_.bottom != t.height)
        return false;
    const ClipVertex* v[4] = {&a, &b, &d, &c}; // the strip's corners in turn
    std::int64_t X[4], Y[4];
    for (int i = 0; i < 4; ++i) {
        if (!finite(*v[i]) || outsideMask(*v[i]) != 0)
            return false;
        const ScreenVertex s = toScreen(*v[i]);
        X[i] = roundToInt(s.x * kSubpixel);
        Y[i] = roundToInt(s.y * kSubpixel);
    }
    // The four corners of one box, each once, taken round it: then the quad
    // (or its two triangles) covers the box. Its sides are kept clear of
    // every pixel centre, so the fill rule has nothing to decide.
    const std::int64_t left = *std::min_element(X, X + 4), right = *std::max_element(X, X + 4);
    const std::int64_t top = *std::min_element(Y, Y + 4), bottom = *std::max_element(Y, Y + 4);
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4, k = (i + 2) % 4;
        if ((X[i] != left && X[i] != right) || (Y[i] != top && Y[i] != bottom) ||
            (X[i] == X[j]) == (Y[i] == Y[j]) || X[i] == X[k] || Y[i] == Y[k])
            return false;
    }
    const std::int64_t firstCentre = kSubpixel / 2;
    return left < firstCentre && top < firstCentre &&
           right > static_cast<std::int64_t>(t.width - 1) * kSubpixel + firstCentre &&
           bottom > static_cast<std::int64_t>(t.height - 1) * kSubpixel + firstCentre;
}

void Rasterizer::rasterizeClipped(const ClipVertex* poly, int count)
{
    if (count < 3)
        return;
    const ScreenVertex s0 = toScreen(poly[0]);
    ScreenVertex prev = toScreen(poly[1]);
    for (int i = 2; i < count; ++i) {
        const ScreenVertex cur = toScreen(poly[i]);
        rasterizeTriangle(s0, prev, cur);
        prev = cur;
    }
}

void Rasterizer::rasterizeTriangle(const ScreenVertex& va, const ScreenVertex& vb, const ScreenVertex& vc)
{
    const ScreenVertex* v[3] = {&va, &vb, &vc};
    rasterizeConvex(v, 3);
}

bool Rasterizer::textureInTarget() const
{
    // Whether a texture row could lie within the target's memory (a target
    // drawn from itself): then every texel must be read before its pixel is written.
    const PixelView& t = state_.target;
    const auto address = [](const std::uint32_t* p) { return reinterpret_cast<std::uintptr_t>(p); };
    const std::uintptr_t target = address(t.pixels), texture = address(texture_.pixels);
    const std::uintptr_t targetEnd = address(t.pixels + static_cast<std::ptrdiff_t>(t.height) * t.pitch);
    const std::uintptr_t textureEnd =
        address(texture_.pixels + static_cast<std::ptrdiff_t>(texture_.height) * texture_.pitch);
    return texture < targetEnd && target < textureEnd;
}

Rasterizer::SpanRun Rasterizer::spanRun() const
{
    const bool textureApart = textureApart_;
    return {state_.target.pixels,
            state_.target.pitch,
            state_.target.width,
            state_.target.height,
            readsTexture_,
            spanVaryingTint_,
            state_.blend == BlendKind::Replace && (state_.filter == FilterKind::Point || !readsTexture_),
            state_.blend == BlendKind::Replace && state_.shader == PixelShaderKind::Textured && !spanVaryingTint_ &&
                constTint_ == 0xFFFFFFFFu && textureApart,
            textureApart,
            state_.filter == FilterKind::Point,
            constTint_,
            &texture_,
            state_.colorization,
            spanPersp_ ? fetchPersp_ : fetchAffine_,
            spanPersp_ ? nullptr : fetchAlongRows_,
            spanPersp_ ? tintPersp_ : tintAffine_,
            spanVaryingTint_ ? shadeVarying_ : shadeConst_,
            spanVaryingTint_ ? nullptr : constTint_ == 0xFFFFFFFFu ? shadeRowsWhite_ : shadeRowsConstant_,
            spanVaryingTint_ ? nullptr : constTint_ == 0xFFFFFFFFu ? shadeColumnsWhite_ : shadeColumnsConstant_,
            spanVaryingTint_ ? nullptr : constTint_ == 0xFFFFFFFFu ? shadeSpansWhite_ : shadeSpansConstant_};
}

const Rasterizer::SpanRun& Rasterizer::rectangleRun()
{
    // Everything else in a run is fixed from one begin to the next, and a
    // rectangle is always affine and of one tint.
    if (!rectangleRunValid_ || rectangleRun_.constTint != constTint_) {
        rectangleRun_ = spanRun();
        rectangleRunValid_ = true;
    }
    return rectangleRun_;
}

[[gnu::always_inline]] inline void Rasterizer::drawSpan(const SpanRun& run, int y, int x0, int x1, const SpanTex& tex, const SpanTint& tint)
{
    alignas(16) std::uint32_t texBuf[kChunk];
    alignas(16) std::uint32_t tintBuf[kChunk];
    std::uint32_t* row = run.pixels + y * run.pitch;
    const int count = x1 - x0 + 1;
    if (y + 1 < run.height)
        prefetchRowBelow(row + x0, run.pitch, count);
    for (int first = 0; first < count; first += kChunk) {
        const int n = std::min(kChunk, count - first);
        const std::uint32_t* texels = run.readsTexture ? run.fetch(*run.texture, tex, first, n, texBuf) : nullptr;
        const std::uint32_t* tints = nullptr;
        if (run.varyingTint) {
            run.tint(tint, run.colorization, first, n, tintBuf);
            tints = tintBuf;
        }
        run.shade(row + x0 + first, texels, tints, run.constTint, n);
    }
}

// A span whose pixels are its texels as fetched: the fetch writes them into
// the target row itself, with no buffer and no routine between. A fetch may
// write up to the next multiple of 8 past its count, so a chunk of another
// length (the last one) still goes through the buffer; so do texels the fetch
// hands back from the texture in place.
void Rasterizer::fetchIntoRow(const SpanRun& run, std::uint32_t* pixels, int count, const SpanTex& tex)
{
    alignas(16) std::uint32_t texBuf[kChunk];
    for (int first = 0; first < count; first += kChunk) {
        const int n = std::min(kChunk, count - first);
        std::uint32_t* out = pixels + first;
        std::uint32_t* buffer = n % 8 == 0 ? out : texBuf;
        const std::uint32_t* texels = run.fetch(*run.texture, tex, first, n, buffer);
        if (texels != out)
            std::memcpy(out, texels, static_cast<std::size_t>(n) * sizeof(std::uint32_t));
    }
}

namespace {

// Whether the first n (0 < n < 8) of a group of eight texels (32-byte
// aligned) are all clear, their alpha 0.
bool clearTexels(const std::uint32_t* group, int n)
{
    alignas(16) static const std::int32_t kFirst[16] = {-1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0};
    const std::int32_t* keep = kFirst + 8 - n;
    const __m128i low = _mm_and_si128(_mm_load_si128(reinterpret_cast<const __m128i*>(group)),
                                      _mm_loadu_si128(reinterpret_cast<const __m128i*>(keep)));
    const __m128i high = _mm_and_si128(_mm_load_si128(reinterpret_cast<const __m128i*>(group + 4)),
                                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(keep + 4)));
    const __m128i alpha = _mm_and_si128(_mm_or_si128(low, high), _mm_set1_epi32(static_cast<int>(0xFF000000u)));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_setzero_si128())) == 0xFFFF;
}

} // namespace

// Rows top .. top + rows - 1 (spans xl[j] .. xr[j], each of a chunk at
// most), their texels fetched a buffer at a time by the rows fetch, then
// shaded by one call for the buffer's spans where the set has a routine over
// spans (else row by row). Each span's place in the target is found as its
// texel coordinates are, stepping a row at a time (no products per row), and
// what the shade loop needs is read once into locals: that loop runs once a
// row.
void Rasterizer::drawRowsFetchedTogether(const SpanRun& run, std::int64_t top, int rows, const std::int64_t* xl,
                                         const std::int64_t* xr, std::int64_t colFirst, std::int64_t uRow,
                                         std::int64_t vRow, std::int64_t duRow, std::int64_t dvRow,
                                         const SpanTex& tex) const
{
    constexpr int kTexels = 8 * kChunk; // a few rows, and small beside the first-level cache
    const bool clearKeepsTarget = clearTexelsKeepTarget(state_.shader, state_.blend);
    const ShadeFn shade = run.shade;
    const ShadeSpansFn shadeSpans = run.shadeSpans;
    const std::uint32_t constTint = run.constTint;
    const std::ptrdiff_t pitch = run.pitch;
    const std::int64_t du = tex.du, dv = tex.dv;
    // A span starts before the target's last row exactly when it has a row
    // below to ask for (it starts within its row, and rows are a pitch apart).
    const std::uint32_t* const lastRow = run.pixels + static_cast<std::ptrdiff_t>(run.height - 1) * pitch;
    alignas(32) std::uint32_t texels[kTexels];
    std::int64_t us[kRowBatch], vs[kRowBatch];
    int counts[kRowBatch];
    std::uint32_t* starts[kRowBatch];
    std::uint32_t* line = run.pixels + top * pitch;
    for (int j = 0; j < rows;) {
        int spans = 0, used = 0;
        for (; j < rows; ++j, uRow += duRow, vRow += dvRow, line += pitch) {
            if (xl[j] > xr[j])
                continue;
            const int count = static_cast<int>(xr[j] - xl[j] + 1);
            const int room = (count + 7) & ~7;
            if (used + room > kTexels)
                break; // this row starts the next buffer
            const std::int64_t along = xl[j] - colFirst;
            us[spans] = uRow + du * along;
            vs[spans] = vRow + dv * along;
            counts[spans] = count;
            std::uint32_t* pixels = line + xl[j];
            starts[spans++] = pixels;
            used += room;
            if (count > kChunk)
                __builtin_unreachable(); // rows of a chunk at most: spares the prefetch its test
            // Not for rows of a few lines (a turned sprite drawn small): there
            // the ten requests cost more than they saved (measured on the
            // menu's swarm of small turned sprites).
            if (pixels < lastRow && count >= kShortestPrefetched)
                prefetchRowBelowFixed(pixels, pitch, count, 9); // rows of up to 145 pixels
        }
        fetchRows_(*run.texture, du, dv, us, vs, counts, spans, texels);
        if (shadeSpans) {
            shadeSpans(starts, texels, counts, spans, constTint);
            continue;
        }
        const std::uint32_t* from = texels;
        for (int k = 0; k < spans; ++k) {
            std::uint32_t* pixels = starts[k];
            const int whole = counts[k];
            // The last few pixels of a span (short of a group) cost the
            // routine masked reads and writes: dropped when their texels are
            // all clear and clear texels leave the target as it is (the ends
            // of a turned round sprite's rows).
            int count = whole;
            const int rest = count & 7;
            if (rest && clearKeepsTarget && clearTexels(from + (count - rest), rest))
                count -= rest;
            if (count)
                shade(pixels, from, nullptr, constTint, count);
            from += (whole + 7) & ~7;
        }
    }
}

namespace {

// The texture column of each of `count` pixels from u, du apart (32.32),
// wrapped. Over a power-of-two width, four at a time: the whole texel is the
// high half of each coordinate. May write up to three entries past count.
void shortRowColumns(int* columns, int count, std::int64_t u, std::int64_t du, int width)
{
    if ((width & (width - 1)) != 0) {
        for (int i = 0; i < count; ++i)
            columns[i] = wrapTexelIndex(u + du * i, width);
        return;
    }
    const __m128i mask = _mm_set1_epi32(width - 1);
    const __m128i step = _mm_set1_epi64x(du * 4);
    __m128i low = _mm_set_epi64x(u + du, u), high = _mm_set_epi64x(u + du * 3, u + du * 2);
    for (int i = 0; i < count; i += 4) {
        const __m128i whole = _mm_castps_si128(
            _mm_shuffle_ps(_mm_castsi128_ps(low), _mm_castsi128_ps(high), _MM_SHUFFLE(3, 1, 3, 1)));
        _mm_store_si128(reinterpret_cast<__m128i*>(columns + i), _mm_and_si128(whole, mask));
        low = _mm_add_epi64(low, step);
        high = _mm_add_epi64(high, step);
    }
}

// The texture row of each of `rows` rows from v, dv apart (32.32), wrapped.
// Over a power-of-two height whose rows lie within 4 GiB, two at a time (the
// row's offset a 32-bit multiply). May write one entry past rows.
void shortRowLines(const std::uint32_t** lines, int rows, std::int64_t v, std::int64_t dv, const TextureSource& texture)
{
    const int height = texture.height;
    if ((height & (height - 1)) != 0 ||
        static_cast<std::uint64_t>(height) * static_cast<std::uint64_t>(texture.pitch) > 0x3FFFFFFFu) {
        for (int r = 0; r < rows; ++r, v += dv)
            lines[r] = texture.pixels + static_cast<std::ptrdiff_t>(wrapTexelIndex(v, height)) * texture.pitch;
        return;
    }
    const __m128i mask = _mm_set1_epi64x(height - 1);
    const __m128i rowBytes = _mm_set1_epi64x(static_cast<std::int64_t>(texture.pitch) * 4);
    const __m128i base = _mm_set1_epi64x(static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(texture.pixels)));
    const __m128i step = _mm_set1_epi64x(dv * 2);
    __m128i at = _mm_set_epi64x(v + dv, v);
    for (int r = 0; r < rows; r += 2) {
        const __m128i row = _mm_and_si128(_mm_srli_epi64(at, 32), mask);
        _mm_store_si128(reinterpret_cast<__m128i*>(lines + r), _mm_add_epi64(base, _mm_mul_epu32(row, rowBytes)));
        at = _mm_add_epi64(at, step);
    }
}

} // namespace

// The rows of a rectangle, its span found once. Texture coordinates step
// row by row as the general walk steps them, so the pixels are the same.
void Rasterizer::drawRectangle(const SpanRun& run, std::int64_t top, std::int64_t bottom, std::int64_t xl,
                               std::int64_t xr, std::int64_t colFirst, std::int64_t uRow, std::int64_t vRow,
                               std::int64_t duRow, std::int64_t dvRow, SpanTex tex)
{
    const SpanRun local = run;
    const SpanTint tint;
    // A layer scaled up with point sampling reads each texture row for
    // several screen rows in turn: when a row reads the very texels of the
    // row above (same texture row, same columns) and its pixels depend on
    // nothing else, it is a copy of that row.
    const bool rowsCanRepeat = local.replacesTexel && tex.dv == 0 && duRow == 0;
    // A sprite drawn at its size with point sampling (any row step): each row
    // reads a run of one texture row as it stands, so the pixel routine reads
    // the texture itself, with no fetch and no chunks between.
    const bool texelRuns =
        local.readsTexture && local.pointSampled && !local.varyingTint && tex.du == kTexelOne && tex.dv == 0;
    const TextureSource& texture = *local.texture;
    const int count = static_cast<int>(xr - xl + 1);
    const std::size_t bytes = static_cast<std::size_t>(count) * sizeof(std::uint32_t);
    const std::int64_t uFirst = uRow + tex.du * (xl - colFirst);
    // Bilinear filtering exactly on texel centres weighs each pixel's own
    // texel alone: the texels as they stand, as with point sampling.
    const bool onCentres = !local.pointSampled && static_cast<std::uint32_t>(uFirst) == 0 &&
                           static_cast<std::uint32_t>(vRow) == 0;
    if (local.readsTexture && !local.varyingTint && local.shadeRows && (local.pointSampled || onCentres) &&
        tex.du == kTexelOne && tex.dv == 0 && duRow == 0 && dvRow == kTexelOne) {
        // Drawn one to one, rows too: a block of the texture, with one call
        // of the routine for all the rows when no row or column wraps.
        const int column = wrapTexelIndex(uFirst, texture.width);
        const int texRow = wrapTexelIndex(vRow, texture.height);
        const int rows = static_cast<int>(bottom - top + 1);
        if (column + count <= texture.width && texRow + rows <= texture.height) {
            local.shadeRows(local.pixels + top * local.pitch + xl, local.pitch,
                            texture.pixels + static_cast<std::ptrdiff_t>(texRow) * texture.pitch + column,
                            texture.pitch, local.constTint, count, rows);
            return;
        }
    }
    if (local.readsTexture && local.pointSampled && !local.varyingTint && local.shadeColumns && local.textureApart &&
        tex.dv == 0 && duRow == 0 && count <= kShortRow) {
        drawShortRows(local, top, bottom, xl, count, uFirst, tex.du, vRow, dvRow);
        return;
    }
    // (Replaced point-sampled rows keep the row walk below, which copies a
    // row that reads the texture row of the row above.) Bilinear rows come
    // here at any step: sprites at fractional positions, glyphs drawn small.
    const bool alongRows = !local.pointSampled || (tex.du <= 2 * kTexelOne && tex.du != kTexelOne);
    if (local.readsTexture && !local.varyingTint && local.fetchAlongRows && local.shadeRows && local.textureApart &&
        !rowsCanRepeat && tex.dv == 0 && duRow == 0 && tex.du > 0 && alongRows) {
        drawRowsAlongTexture(local, top, bottom, xl, count, uFirst, tex.du, vRow, dvRow);
        return;
    }
    for (std::int64_t row = top; row <= bottom; ++row) {
        std::uint32_t* pixels = local.pixels + row * local.pitch + xl;
        if (rowsCanRepeat && row > top && (vRow >> 32) == ((vRow - dvRow) >> 32)) {
            std::memcpy(pixels, pixels - local.pitch, bytes);
        } else {
            if (local.readsTexture) {
                tex.u = uRow + tex.du * (xl - colFirst);
                tex.v = vRow + tex.dv * (xl - colFirst);
            }
            const int column = texelRuns ? wrapTexelIndex(tex.u, texture.width) : 0;
            if (texelRuns && column + count <= texture.width) {
                if (row < local.height - 1)
                    prefetchRowBelow(pixels, local.pitch, count);
                const std::uint32_t* texels =
                    texture.pixels + static_cast<std::ptrdiff_t>(wrapTexelIndex(tex.v, texture.height)) * texture.pitch;
                local.shade(pixels, texels + column, nullptr, local.constTint, count);
            } else if (local.copiesTexel) {
                fetchIntoRow(local, pixels, count, tex);
            } else {
                drawSpan(local, static_cast<int>(row), static_cast<int>(xl), static_cast<int>(xr), tex, tint);
            }
        }
        uRow += duRow;
        vRow += dvRow;
    }
}

// Short point-sampled rows that step down the texture only (glyphs, small
// sprites scaled): every row reads the same texture columns, so they are
// found once for the rectangle, and per row only the texture row changes.
// One call of the routine draws many rows, which spares a fetch and a call
// for every few pixels. (So only for a texture apart from the target: a
// row's last texels are read after its first pixels are drawn.)
void Rasterizer::drawShortRows(const SpanRun& run, std::int64_t top, std::int64_t bottom, std::int64_t xl, int count,
                               std::int64_t u, std::int64_t du, std::int64_t vRow, std::int64_t dvRow)
{
    const TextureSource& texture = *run.texture;
    alignas(16) int columns[kShortRow + 3];
    shortRowColumns(columns, count, u, du, texture.width);
    // A blend leaves a pixel whose texel is fully transparent exactly as it
    // was. So where the target row goes on far enough, a row's last group of
    // eight is written whole, the texels past its end transparent: the pixels
    // past it are rewritten with their own values (in the same row, so by the
    // same thread in any band). A replacing blend keeps the exact count.
    const bool padTail = !run.replacesTexel && xl + ((count + 7) & ~7) <= run.width;
    alignas(16) const std::uint32_t* lines[kShortRowLines + 1];
    std::uint32_t* dst = run.pixels + top * run.pitch + xl;
    for (std::int64_t row = top; row <= bottom;) {
        const int rows = static_cast<int>(std::min<std::int64_t>(kShortRowLines, bottom - row + 1));
        shortRowLines(lines, rows, vRow, dvRow, texture);
        vRow += dvRow * rows;
        run.shadeColumns(dst, run.pitch, lines, columns, count, padTail, run.constTint, rows);
        dst += rows * run.pitch;
        row += rows;
    }
}

// The rows of a rectangle along the texture's rows (sprites and layers drawn
// smaller or larger than their textures; point sampling down to half size,
// bilinear filtering at any step): what the rows share (where each pixel
// reads along them, the kernels' constants) is found once for many rows,
// whose texels are fetched into a buffer together and then shaded by one
// call of the routine over rows. A row wider than a chunk is drawn as columns of a chunk each.
// (So only for a texture apart from the target: the texels of rows below are
// read before the rows above them are drawn.)
void Rasterizer::drawRowsAlongTexture(const SpanRun& run, std::int64_t top, std::int64_t bottom, std::int64_t xl,
                                      int count, std::int64_t u, std::int64_t du, std::int64_t vRow,
                                      std::int64_t dvRow)
{
    constexpr int kTexels = 8 * kChunk; // a few rows, and small beside the first-level cache
    alignas(32) std::uint32_t texels[kTexels];
    const TextureSource& texture = *run.texture;
    for (int first = 0; first < count; first += kChunk) {
        const int n = std::min(kChunk, count - first);
        const int pitch = (n + 7) & ~7;
        const int batch = kTexels / pitch;
        std::uint32_t* dst = run.pixels + top * run.pitch + xl + first;
        std::int64_t v = vRow;
        for (std::int64_t row = top; row <= bottom;) {
            const int rows = static_cast<int>(std::min<std::int64_t>(batch, bottom - row + 1));
            // Texels a pixel's own, and n whole groups: fetched into the
            // target rows themselves (a fetch may write a group whole).
            if (run.copiesTexel && n % 8 == 0) {
                run.fetchAlongRows(texture, u + du * first, du, v, dvRow, n, rows, dst, run.pitch, first / kChunk);
            } else {
                run.fetchAlongRows(texture, u + du * first, du, v, dvRow, n, rows, texels, pitch, first / kChunk);
                run.shadeRows(dst, run.pitch, texels, pitch, run.constTint, n, rows);
            }
            dst += rows * run.pitch;
            v += dvRow * rows;
            row += rows;
        }
    }
}

const Rasterizer::RectanglePlanes& Rasterizer::rectanglePlanes(const RectangleShape& shape, std::int64_t area)
{
    static_assert(sizeof(RectangleShape) == 96 && offsetof(RectangleShape, d) == 32 &&
                      offsetof(RectangleShape, width) == 80 && offsetof(RectangleShape, shift) == 88,
                  "built and compared as six blocks of 16 bytes, no padding between");
    RectanglePlanes& r = rectangle_;
    // Compared bit for bit (a -0 is not a 0 here), 16 bytes at a time.
    const auto* p = reinterpret_cast<const __m128i*>(&shape);
    const auto* q = reinterpret_cast<const __m128i*>(&r.shape);
    __m128i same = _mm_cmpeq_epi8(_mm_loadu_si128(p), _mm_loadu_si128(q));
    for (int i = 1; i < 6; ++i)
        same = _mm_and_si128(same, _mm_cmpeq_epi8(_mm_loadu_si128(p + i), _mm_loadu_si128(q + i)));
    if (r.valid && _mm_movemask_epi8(same) == 0xFFFF)
        return r;
    r.shape = shape;
    r.valid = true;
    // The general set-up's numbers with the first corner at the origin: the
    // differences of corners it takes are the same, exactly (whole multiples
    // of 1/256 well within a double's precision).
    const double px[3] = {0.0, static_cast<double>(shape.d[0]) / kSubpixel, static_cast<double>(shape.d[2]) / kSubpixel};
    const double py[3] = {0.0, static_cast<double>(shape.d[1]) / kSubpixel, static_cast<double>(shape.d[3]) / kSubpixel};
    const double det = static_cast<double>(area) / (static_cast<double>(kSubpixel) * kSubpixel);
    const double tw = shape.width, th = shape.height, shift = shape.shift;
    const float* uv = shape.uv;
    // (The general set-up multiplies each value by 1/w, here 1: the same.)
    const Plane pu = planeThrough(uv[0] * tw - shift, uv[2] * tw - shift, uv[4] * tw - shift, px, py, det);
    const Plane pv = planeThrough(uv[1] * th - shift, uv[3] * th - shift, uv[5] * th - shift, px, py, det);
    ClipVertex fourth;
    fourth.u = uv[6], fourth.v = uv[7];
    r.fourthOnPlanes = onTexturePlanes(pu, pv, fourth, static_cast<double>(shape.d[4]) / kSubpixel,
                                       static_cast<double>(shape.d[5]) / kSubpixel, 0.0, 0.0, tw, th, shift);
    r.u[0] = pu.f0, r.u[1] = pu.fx, r.u[2] = pu.fy;
    r.v[0] = pv.f0, r.v[1] = pv.fx, r.v[2] = pv.fy;
    r.du = clampStep(pu.fx * 4294967296.0);
    r.dv = clampStep(pv.fx * 4294967296.0);
    r.duRow = clampStep(pu.fy * 4294967296.0);
    r.dvRow = clampStep(pv.fy * 4294967296.0);
    return r;
}

bool Rasterizer::rasterizeRectangle(const ScreenVertex* const* v, const std::int64_t* X, const std::int64_t* Y)
{
    // What the general set-up below does for a quad, with what a rectangle
    // cannot need left out: it is strictly convex (no turns to check), its
    // box is that of two opposite corners, its colour is one or the quad is
    // split, and each row's span lies between its sides (no edges to walk).
    // Every number kept is computed as there, so the pixels are the same.
    //
    // The corners in the turn the attribute planes are set up in (a positive
    // area): 0, 1, 2 as given, or 0, 3, 2 as the general set-up reverses them;
    // the other half of a rectangle has the same area turned the other way.
    const std::int64_t turn = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
    const int second = turn < 0 ? 3 : 1, fourth = 4 - second;
    const std::int64_t area = turn < 0 ? -turn : turn;
    const ClipVertex& A = *v[0]->attr;
    const ClipVertex& B = *v[second]->attr;
    const ClipVertex& C = *v[2]->attr;
    const ClipVertex& D = *v[fourth]->attr;
    if (B.w != A.w || C.w != A.w || D.w != A.w)
        return false;
    const std::int64_t xMax = std::max(X[0], X[2]), yMax = std::max(Y[0], Y[2]);
    const PixelBox box = pixelsWithin(std::min(X[0], X[2]), xMax, std::min(Y[0], Y[2]), yMax);
    const std::int64_t rowStart = std::max<std::int64_t>(box.rowFirst, bandTop_);
    const std::int64_t rowEnd = std::min<std::int64_t>(box.rowLast, bandBottom_ - 1);
    if (rowStart > rowEnd || box.colFirst > box.colLast)
        return true;
    if (!sameColourFour(A, B, C, D))
        return false;

    SpanTex tex;
    std::int64_t uRow = 0, vRow = 0, duRow = 0, dvRow = 0;
    if (readsTexture_) {
        // Written 16 bytes at a time, as rectanglePlanes reads it: loads of
        // what narrower stores have just written wait for them to retire.
        RectangleShape shape;
        auto* block = reinterpret_cast<__m128i*>(&shape);
        const auto uv = [](const ClipVertex& c) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&c.u)); };
        _mm_storeu_si128(block, _mm_unpacklo_epi64(uv(A), uv(B)));
        _mm_storeu_si128(block + 1, _mm_unpacklo_epi64(uv(C), uv(D)));
        _mm_storeu_si128(block + 2, _mm_set_epi64x(Y[second] - Y[0], X[second] - X[0]));
        _mm_storeu_si128(block + 3, _mm_set_epi64x(Y[2] - Y[0], X[2] - X[0]));
        _mm_storeu_si128(block + 4, _mm_set_epi64x(Y[fourth] - Y[0], X[fourth] - X[0]));
        const double shift = state_.filter == FilterKind::Bilinear ? 0.5 : 0.0;
        _mm_storeu_si128(block + 5, _mm_unpacklo_epi64(_mm_setr_epi32(texture_.width, texture_.height, 0, 0),
                                                       _mm_castpd_si128(_mm_set_sd(shift))));
        const RectanglePlanes& planes = rectanglePlanes(shape, area);
        if (!planes.fourthOnPlanes)
            return false;
        const double x0 = static_cast<double>(X[0]) / kSubpixel, y0 = static_cast<double>(Y[0]) / kSubpixel;
        uRow = texelAt(Plane{planes.u[0], planes.u[1], planes.u[2]}, box.colFirst, box.rowFirst, x0, y0, texture_.width);
        vRow = texelAt(Plane{planes.v[0], planes.v[1], planes.v[2]}, box.colFirst, box.rowFirst, x0, y0, texture_.height);
        tex.du = planes.du, tex.dv = planes.dv, duRow = planes.duRow, dvRow = planes.dvRow;
    }
    spanPersp_ = false;
    spanVaryingTint_ = false;
    useConstantTint(A);
    // By the fill rule pixel centres on the left and the top sides are in,
    // those on the right and the bottom sides are out. The box already starts
    // at the left and the top sides.
    const std::int64_t right = std::min(box.colLast, floorSubpixel(xMax - kSubpixel / 2 - 1));
    const std::int64_t bottom = std::min(rowEnd, floorSubpixel(yMax - kSubpixel / 2 - 1));
    if (rowStart <= bottom && box.colFirst <= right)
        drawRectangle(rectangleRun(), rowStart, bottom, box.colFirst, right, box.colFirst,
                      uRow + duRow * (rowStart - box.rowFirst), vRow + dvRow * (rowStart - box.rowFirst), duRow, dvRow,
                      tex);
    return true;
}

bool Rasterizer::rasterizeConvex(const ScreenVertex** v, int n)
{
    std::int64_t X[4], Y[4];
    for (int i = 0; i < n; ++i) {
        X[i] = roundToInt(v[i]->x * kSubpixel);
        Y[i] = roundToInt(v[i]->y * kSubpixel);
    }
    return rasterizeSnapped(v, n, X, Y);
}

bool Rasterizer::rasterizeSnapped(const ScreenVertex** v, int n, std::int64_t* X, std::int64_t* Y)
{
    // Orientation from the first three; a quad must be strictly convex and
    // turn the same way at every corner, or it is left to the caller.
    std::int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
    if (n == 4) {
        for (int i = 0; i < 4; ++i) {
            const int j = (i + 1) % 4, k = (i + 2) % 4;
            const std::int64_t turn = (X[j] - X[i]) * (Y[k] - Y[i]) - (X[k] - X[i]) * (Y[j] - Y[i]);
            if (turn == 0 || (turn > 0) != (area > 0))
                return false;
        }
    }
    if (area == 0)
        return true;
    if (area < 0) {
        std::reverse(v + 1, v + n);
        std::reverse(X + 1, X + n);
        std::reverse(Y + 1, Y + n);
        area = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
    }

    const PixelBox box = pixelsWithin(*std::min_element(X, X + n), *std::max_element(X, X + n),
                                      *std::min_element(Y, Y + n), *std::max_element(Y, Y + n));
    const std::int64_t rowFirst = box.rowFirst, rowLast = box.rowLast, colFirst = box.colFirst, colLast = box.colLast;

    // Attribute planes come from the first three vertices; a quad is drawn
    // whole only when its fourth vertex lies on those planes.
    const ClipVertex& A = *v[0]->attr;
    const ClipVertex& B = *v[1]->attr;
    const ClipVertex& C = *v[2]->attr;
    for (int i = 1; i < n; ++i)
        if (v[i]->attr->w != A.w && n == 4)
            return false;
    // Rows of this band. Everything below is set up from rowFirst whatever
    // the band, and stepped exactly to its first row, so a band draws the
    // very pixels the whole draw would.
    const std::int64_t rowStart = std::max<std::int64_t>(rowFirst, bandTop_);
    const std::int64_t rowEnd = std::min<std::int64_t>(rowLast, bandBottom_ - 1);
    if (rowStart > rowEnd || colFirst > colLast)
        return true;

    // Attribute planes, from the snapped positions.
    double px[3], py[3];
    for (int i = 0; i < 3; ++i) {
        px[i] = static_cast<double>(X[i]) / kSubpixel;
        py[i] = static_cast<double>(Y[i]) / kSubpixel;
    }
    const double det = static_cast<double>(area) / (static_cast<double>(kSubpixel) * kSubpixel);
    auto plane = [&](double f0, double f1, double f2) { return planeThrough(f0, f1, f2, px, py, det); };
    const bool persp = !(A.w == B.w && A.w == C.w);
    spanPersp_ = persp;
    const double qa = persp ? v[0]->invW : 1.0, qb = persp ? v[1]->invW : 1.0, qc = persp ? v[2]->invW : 1.0;

    // Texture coordinates in texels; bilinear samples centre on whole numbers.
    const double tw = texture_.width, th = texture_.height;
    const double shift = state_.filter == FilterKind::Bilinear ? 0.5 : 0.0;
    Plane pu{}, pv{}, pq{};
    if (readsTexture_) {
        pu = plane((A.u * tw - shift) * qa, (B.u * tw - shift) * qb, (C.u * tw - shift) * qc);
        pv = plane((A.v * th - shift) * qa, (B.v * th - shift) * qb, (C.v * th - shift) * qc);
    }
    if (persp)
        pq = plane(qa, qb, qc);

    // Colour: one tint for the whole triangle when its vertices agree.
    const bool oneColour = sameColour(A, B) && sameColour(A, C);
    if (n == 4) {
        // The fourth vertex must agree in colour and lie on the texture planes.
        const ClipVertex& D = *v[3]->attr;
        if (!oneColour || !sameColour(A, D))
            return false;
        if (readsTexture_ && !onTexturePlanes(pu, pv, D, static_cast<double>(X[3]) / kSubpixel,
                                              static_cast<double>(Y[3]) / kSubpixel, px[0], py[0], tw, th, shift))
            return false;
    }
    spanVaryingTint_ = !oneColour;
    Plane pc[4];
    if (oneColour) {
        useConstantTint(A);
    } else {
        const float* fa = &A.r;
        const float* fb = &B.r;
        const float* fc = &C.r;
        for (int ch = 0; ch < 4; ++ch)
            pc[ch] = plane(fa[ch] * qa, fb[ch] * qb, fc[ch] * qc);
    }

    SpanTex tex;
    SpanTint tint;
    std::int64_t uRow = 0, vRow = 0, duRow = 0, dvRow = 0;
    if (readsTexture_ && !persp) {
        const AffineSteps steps = affineSteps(pu, pv, colFirst, rowFirst, px[0], py[0], texture_);
        uRow = steps.u, vRow = steps.v, tex.du = steps.du, tex.dv = steps.dv, duRow = steps.duRow, dvRow = steps.dvRow;
    }
    // Edge i -> i+1 with E(P) = dx (Py - Yi) - dy (Px - Xi), positive inside. The
    // top-left rule keeps pixels exactly on a top or left edge (dy < 0, or
    // dy == 0 with dx > 0) and drops those on the other edges. A sloped edge
    // bounds each row's span from one side; a horizontal one only decides
    // which rows are in, so it narrows the rows once, here.
    SlopedEdge left[4], right[4];
    int lefts = 0, rights = 0;
    std::int64_t rowTop = rowStart, rowBottom = rowEnd;
    const std::int64_t yc0 = rowFirst * kSubpixel + kSubpixel / 2;
    for (int e = 0; e < n; ++e) {
        const int i = e, j = (e + 1) % n;
        const std::int64_t dx = X[j] - X[i], dy = Y[j] - Y[i];
        const bool topLeft = dy < 0 || (dy == 0 && dx > 0);
        const std::int64_t t = topLeft ? 0 : 1;
        const std::int64_t k = dx * (yc0 - Y[i]) - dy * (kSubpixel / 2 - X[i]);
        if (dy == 0) {
            // Row rowFirst + m is in when k + m dk >= t.
            const std::int64_t dk = dx * kSubpixel;
            if (dk > 0)
                rowTop = std::max(rowTop, rowFirst - floorDiv(k - t, dk));
            else
                rowBottom = std::min(rowBottom, rowFirst + floorDiv(k - t, -dk));
        } else {
            SlopedEdge& s = dy < 0 ? left[lefts++] : right[rights++];
            s.step.init(k - t, kSubpixel * (dy < 0 ? -dy : dy), dx * kSubpixel);
            s.at = rowFirst;
            s.first = ceilSubpixel(std::min(Y[i], Y[j]) - kSubpixel / 2);
            s.last = floorSubpixel(std::max(Y[i], Y[j]) - kSubpixel / 2);
        }
    }
    if (rowTop > rowBottom)
        return true;
    // The texture coordinates step from rowFirst; to the first row drawn at
    // once (the edges catch up when they are first walked).
    const std::int64_t skipped = rowTop - rowFirst;
    uRow += duRow * skipped;
    vRow += dvRow * skipped;
    const SpanRun run = spanRun();
    // Turned and scaled sprites: the texels of a batch's rows in one call
    // (rows of a chunk at most, so every row is one span). Not when the
    // texture may be the target itself, where a row must read what the rows
    // above it wrote, nor for rows along the texture's rows that the span
    // fetches read faster (magnified, one to one, and minified up to two
    // texels a pixel when bilinear).
    const bool alongRows = tex.dv == 0 && tex.du > 0 &&
                           tex.du <= (state_.filter == FilterKind::Bilinear ? 2 * kTexelOne : kTexelOne);
    const bool texelsByRows = fetchRows_ && readsTexture_ && !persp && !spanVaryingTint_ &&
                              colLast - colFirst < kChunk && !alongRows && run.textureApart;
    std::int64_t xl[kRowBatch], xr[kRowBatch];
    for (std::int64_t batchTop = rowTop; batchTop <= rowBottom; batchTop += kRowBatch) {
        const int rows = static_cast<int>(std::min<std::int64_t>(kRowBatch, rowBottom - batchTop + 1));
        std::fill(xl, xl + rows, colFirst);
        std::fill(xr, xr + rows, colLast);
        for (int e = 0; e < lefts; ++e)
            left[e].narrow(batchTop, rows, xl, narrowSpans<true>);
        for (int e = 0; e < rights; ++e)
            right[e].narrow(batchTop, rows, xr, narrowSpans<false>);
        if (texelsByRows) {
            drawRowsFetchedTogether(run, batchTop, rows, xl, xr, colFirst, uRow, vRow, duRow, dvRow, tex);
            uRow += duRow * rows;
            vRow += dvRow * rows;
            continue;
        }
        for (int j = 0; j < rows; ++j, uRow += duRow, vRow += dvRow) {
            if (xl[j] > xr[j])
                continue;
            const std::int64_t row = batchTop + j;
            if (readsTexture_ && !persp) {
                tex.u = uRow + tex.du * (xl[j] - colFirst);
                tex.v = vRow + tex.dv * (xl[j] - colFirst);
            }
            if (persp || spanVaryingTint_) {
                const double sx = static_cast<double>(xl[j]) + 0.5;
                const double sy = static_cast<double>(row) + 0.5;
                if (readsTexture_ && persp) {
                    tex.uq = pu.at(sx, sy, px[0], py[0]);
                    tex.vq = pv.at(sx, sy, px[0], py[0]);
                    tex.q = pq.at(sx, sy, px[0], py[0]);
                    tex.duq = pu.fx;
                    tex.dvq = pv.fx;
                    tex.dq = pq.fx;
                }
                if (spanVaryingTint_) {
                    for (int ch = 0; ch < 4; ++ch) {
                        tint.c[ch] = static_cast<float>(pc[ch].at(sx, sy, px[0], py[0]));
                        tint.dc[ch] = static_cast<float>(pc[ch].fx);
                    }
                    tint.q = persp ? static_cast<float>(pq.at(sx, sy, px[0], py[0])) : 1.0f;
                    tint.dq = persp ? static_cast<float>(pq.fx) : 0.0f;
                }
            }
            drawSpan(run, static_cast<int>(row), static_cast<int>(xl[j]), static_cast<int>(xr[j]), tex, tint);
        }
    }
    return true;
}

void Rasterizer::plotPixel(int x, int y, const ClipVertex& attr)
{
    if (x < bounds_.left || x >= bounds_.right || y < bounds_.top || y >= bounds_.bottom || y < bandTop_ ||
        y >= bandBottom_)
        return;
    const float prod[4] = {attr.r * state_.colorization[0], attr.g * state_.colorization[1],
                           attr.b * state_.colorization[2], attr.a * state_.colorization[3]};
    constTint_ = packUnorm(prod);
    tintPacked_ = false;
    shadeConst_ = constTint_ == 0xFFFFFFFFu ? shadeWhite_ : shadeConstant_;
    spanPersp_ = false;
    spanVaryingTint_ = false;
    SpanTex tex;
    if (readsTexture_) {
        const double shift = state_.filter == FilterKind::Bilinear ? 0.5 : 0.0;
        tex.u = texelFixed(wrapTexel(attr.u * static_cast<double>(texture_.width) - shift, texture_.width));
        tex.v = texelFixed(wrapTexel(attr.v * static_cast<double>(texture_.height) - shift, texture_.height));
    }
    drawSpan(spanRun(), y, x, x, tex, SpanTint{});
}

void Rasterizer::drawLine(const ClipVertex& a, const ClipVertex& b)
{
    if (!finite(a) || !finite(b))
        return;
    ClipVertex seg[kMaxPoly + 2] = {a, b};
    if (outsideMask(a) & outsideMask(b))
        return;
    if ((outsideMask(a) | outsideMask(b)) != 0 && clipPolygon(seg, 2, kMaxPoly) < 2)
        return;
    const ScreenVertex s0 = toScreen(seg[0]);
    const ScreenVertex s1 = toScreen(seg[1]);
    const double dx = s1.x - s0.x, dy = s1.y - s0.y;
    const bool xMajor = std::fabs(dx) >= std::fabs(dy);
    const double start = xMajor ? s0.x : s0.y;
    const double end = xMajor ? s1.x : s1.y;
    const double len = end - start;
    if (len == 0)
        return;
    // Pixels whose centre along the major axis lies in [start, end): the last
    // pixel is left to the next segment, as the diamond-exit rule does.
    std::int64_t first, last, stepDir;
    if (len > 0) {
        first = static_cast<std::int64_t>(std::ceil(start - 0.5));
        last = static_cast<std::int64_t>(std::ceil(end - 0.5)) - 1;
        stepDir = 1;
    } else {
        first = static_cast<std::int64_t>(std::floor(start - 0.5));
        last = static_cast<std::int64_t>(std::floor(end - 0.5)) + 1;
        stepDir = -1;
    }
    const std::int64_t lo = xMajor ? bounds_.left : bounds_.top;
    const std::int64_t hi = (xMajor ? bounds_.right : bounds_.bottom) - 1;
    for (std::int64_t i = first; stepDir > 0 ? i <= last : i >= last; i += stepDir) {
        if (i < lo || i > hi) {
            if ((stepDir > 0 && i > hi) || (stepDir < 0 && i < lo))
                break;
            continue;
        }
        const double t = (static_cast<double>(i) + 0.5 - start) / len;
        const double minor = xMajor ? s0.y + t * dy : s0.x + t * dx;
        const int m = static_cast<int>(std::floor(minor));
        // Perspective-correct attribute at t.
        const double q = s0.invW + (s1.invW - s0.invW) * t;
        const double w0 = s0.invW * (1 - t) / q, w1 = s1.invW * t / q;
        ClipVertex at;
        const float* f0 = &s0.attr->r;
        const float* f1 = &s1.attr->r;
        float* fo = &at.r;
        for (int k = 0; k < 6; ++k)
            fo[k] = static_cast<float>(f0[k] * w0 + f1[k] * w1);
        if (xMajor)
            plotPixel(static_cast<int>(i), m, at);
        else
            plotPixel(m, static_cast<int>(i), at);
    }
}

void Rasterizer::drawPoint(const ClipVertex& a)
{
    if (!finite(a) || !(a.w > kMinW) || a.z < 0 || a.z > a.w || std::fabs(a.x) > a.w || std::fabs(a.y) > a.w)
        return;
    const ScreenVertex s = toScreen(a);
    // The pixel whose centre lies in [x - 0.5, x + 0.5): a one-pixel square
    // around the point under the top-left rule.
    plotPixel(static_cast<int>(std::ceil(s.x - 1.0)), static_cast<int>(std::ceil(s.y - 1.0)), a);
}

} // namespace host::raster
