// The reference kernel set: the colour arithmetic, the filters and the tint,
// one pixel and one channel at a time, in the exact integer forms that the
// vector sets compute many lanes at a time.

#include "host/raster/KernelSets.h"

#include <algorithm>
#include <cmath>

namespace host::raster::scalar {
namespace {

// Channels are held as ints rather than bytes, so products and sums can pass 255 in between and
// only pack brings them back into a byte.
struct Px {
    int c[4]; // r, g, b, a
};

Px unpack(std::uint32_t w)
{
    return {{static_cast<int>(w & 0xFF), static_cast<int>(w >> 8 & 0xFF), static_cast<int>(w >> 16 & 0xFF),
             static_cast<int>(w >> 24)}};
}

// Clamps each channel before shifting it into place; an unclamped 256 would spill into the next
// channel's byte. Red ends up in the lowest byte, matching unpack.
std::uint32_t pack(const Px& p)
{
    std::uint32_t w = 0;
    for (int i = 0; i < 4; ++i)
        w |= static_cast<std::uint32_t>(std::clamp(p.c[i], 0, 255)) << (8 * i);
    return w;
}

// round(x / 255) for 0 <= x <= 255 * 255.
int div255(int x)
{
    // Exact without a division: 128 gives 256, then 257 >> 8 = 1, while 127 gives 255, then 255 >>
    // 8 = 0. The top of the range, 65025, gives 65153, then 65407 >> 8 = 255.
    x += 128;
    return (x + (x >> 8)) >> 8;
}

int mul255(int a, int b) { return div255(a * b); }

Px shadePixel(PixelShaderKind s, const Px& t, const Px& c)
{
    using K = PixelShaderKind;
    // Starts from the tint, so any channel a case leaves alone keeps the tint's value; Solid and
    // Wireframe return it whole.
    Px o = c;
    switch (s) {
    case K::Solid:
    case K::Wireframe: break;
    case K::Textured:
        for (int i = 0; i < 4; ++i)
            o.c[i] = mul255(t.c[i], c.c[i]);
        break;
    case K::GrayscaleFast:
    case K::GrayscaleProper: {
        // The fast form is the plain average rounded to nearest, as 21846 is just over 65536 / 3:
        // a sum of 2 gives 65538 >> 16 = 1, a sum of 1 gives 0. The other form's weights add up to
        // 256, so white stays 255.
        const int grey = s == K::GrayscaleFast ? ((t.c[0] + t.c[1] + t.c[2] + 1) * 21846) >> 16
                                               : (77 * t.c[0] + 150 * t.c[1] + 29 * t.c[2] + 128) >> 8;
        const int g[4] = {grey, grey, grey, t.c[3]};
        for (int i = 0; i < 4; ++i)
            o.c[i] = mul255(g[i], c.c[i]);
        break;
    }
    case K::OverlayColor:
        // The tint's alpha mixes texel and tint colour. The two weights add up to 255, which keeps
        // the sum within the range div255 accepts.
        for (int i = 0; i < 3; ++i)
            o.c[i] = div255(t.c[i] * (255 - c.c[3]) + c.c[i] * c.c[3]);
        o.c[3] = t.c[3];
        break;
    // The texel's alpha cuts the tint away: 255 leaves alpha 0, and 0 leaves the tint's alpha as
    // it is.
    case K::MaskCutout: o.c[3] = mul255(c.c[3], 255 - t.c[3]); break;
    case K::GradientRampRgb:
        for (int i = 0; i < 3; ++i)
            o.c[i] = mul255(t.c[i], c.c[i]);
        break;
    default: o.c[3] = mul255(t.c[3], c.c[3]); break; // GradientRampA
    }
    return o;
}

Px blendPixel(BlendKind b, const Px& s, const Px& d)
{
    // Replace matches neither test below and returns the source unchanged.
    Px o = s;
    const int sa = s.c[3], da = d.c[3];
    if (b == BlendKind::AlphaModulated) {
        for (int i = 0; i < 3; ++i)
            o.c[i] = div255(s.c[i] * sa + d.c[i] * (255 - sa));
        // Coverage adds up as sa + da - sa * da / 255, put over one division so that it rounds
        // once: 128 over 128 gives 48896 / 255, which rounds to 192.
        o.c[3] = div255(sa * (255 - da) + da * 255);
    } else if (b == BlendKind::AlphaAdditive) {
        // The source is scaled by its own alpha first, then added with saturation; without the min
        // the sum could reach 510.
        for (int i = 0; i < 3; ++i)
            o.c[i] = std::min(255, d.c[i] + mul255(s.c[i], sa));
        o.c[3] = std::min(255, sa + da);
    }
    return o;
}

template <PixelShaderKind S, BlendKind B, TintMode M>
void shadeSpan(std::uint32_t* dst, const std::uint32_t* texels, const std::uint32_t* tints, std::uint32_t constTint,
               int count)
{
    // Shaders that read no texture never index texels. White takes the same path as Constant, so
    // it leaves texels untinted only if constTint is all ones.
    const bool reads = shaderReadsTexture(S);
    for (int i = 0; i < count; ++i) {
        const Px t = unpack(reads ? texels[i] : 0u);
        const Px c = unpack(M == TintMode::Varying ? tints[i] : constTint);
        dst[i] = pack(blendPixel(B, shadePixel(S, t, c), unpack(dst[i])));
    }
}

int wrap(int x, int size)
{
    // The remainder of a negative number is negative or zero in C++: -1 % 4 is -1, which becomes
    // 3, so the texture repeats to the left and upwards too. Size must not be zero.
    const int r = x % size;
    return r < 0 ? r + size : r;
}

std::uint32_t texel(const TextureSource& t, int x, int y)
{
    return t.pixels[static_cast<std::ptrdiff_t>(wrap(y, t.height)) * t.pitch + wrap(x, t.width)];
}

// Four texels weighed at once with 8-bit fractions; the weights add up to 256.
std::uint32_t fourWeights(const TextureSource& t, std::int64_t u, std::int64_t v)
{
    // Coordinates are 32.32 fixed point: the high half is the texel and the top 8 bits of the low
    // half are the fraction. The shift rounds down, so -0.25 gives texel -1 with fraction 192.
    const int x = static_cast<int>(u >> 32), y = static_cast<int>(v >> 32);
    const int fx = static_cast<int>(static_cast<std::uint32_t>(u) >> 24);
    const int fy = static_cast<int>(static_cast<std::uint32_t>(v) >> 24);
    // Only w11 is rounded; the others follow by subtraction, which keeps the total at 256 exactly.
    // Fractions of 128 and 128 give 64 four times; 255 and 255 give w11 = 254, w10 = w01 = 1 and
    // w00 = 0.
    const int w11 = (fx * fy + 128) >> 8;
    const int w10 = fx - w11, w01 = fy - w11, w00 = 256 - fx - fy + w11;
    const Px c00 = unpack(texel(t, x, y)), c10 = unpack(texel(t, x + 1, y));
    const Px c01 = unpack(texel(t, x, y + 1)), c11 = unpack(texel(t, x + 1, y + 1));
    Px o;
    for (int i = 0; i < 4; ++i)
        o.c[i] = (c00.c[i] * w00 + c10.c[i] * w10 + c01.c[i] * w01 + c11.c[i] * w11 + 128) >> 8;
    return pack(o);
}

// Columns first: each texel column blended vertically into 8.7 fixed point,
// then two columns horizontally.
std::uint32_t separable(const TextureSource& t, std::int64_t u, std::int64_t v)
{
    const int x = static_cast<int>(u >> 32), y = static_cast<int>(v >> 32);
    const int fx = static_cast<int>(static_cast<std::uint32_t>(u) >> 24);
    const int fy = static_cast<int>(static_cast<std::uint32_t>(v) >> 24);
    const Px a0 = unpack(texel(t, x, y)), b0 = unpack(texel(t, x, y + 1));
    const Px a1 = unpack(texel(t, x + 1, y)), b1 = unpack(texel(t, x + 1, y + 1));
    Px o;
    for (int i = 0; i < 4; ++i) {
        // The halving keeps a column within 32640, which fits a signed 16-bit lane. Results can
        // differ from fourWeights: with fx = 1, fy = 128 and only the lower right texel at 255,
        // this gives 0 and fourWeights gives 1.
        const int c0 = ((256 - fy) * a0.c[i] + fy * b0.c[i]) >> 1;
        const int c1 = ((256 - fy) * a1.c[i] + fy * b1.c[i]) >> 1;
        o.c[i] = ((256 - fx) * c0 + fx * c1 + (1 << 14)) >> 15;
    }
    return pack(o);
}

std::int64_t toFixed(double x)
{
    // Written as a negated comparison so that NaN is caught as well as infinities. The limit keeps
    // the product near 4.3e18, below what 64 bits hold; beyond it the conversion would be
    // undefined.
    if (!(std::fabs(x) < 1.0e9))
        return 0;
    return static_cast<std::int64_t>(std::floor(x * 4294967296.0));
}

template <FilterKind F, bool Persp>
const std::uint32_t* fetchSpan(const TextureSource& t, const SpanTex& s, int first, int count, std::uint32_t* buffer)
{
    // Chosen once from the whole span's steps, not per pixel, because the two filters round
    // differently.
    const BilinearWay way = bilinearWay(s, Persp);
    for (int i = 0; i < count; ++i) {
        std::int64_t u, v;
        if constexpr (Persp) {
            // Each pixel is computed from its index, not from the pixel before, so no rounding
            // error builds up along the span. If the divisor comes to zero, toFixed turns the
            // infinite or NaN result into 0.
            const double k = first + i;
            const double inv = 1.0 / (s.q + s.dq * k);
            u = toFixed((s.uq + s.duq * k) * inv);
            v = toFixed((s.vq + s.dvq * k) * inv);
        } else {
            // Integer steps are exact, so a span cut into pieces with a matching first yields the
            // same texels.
            u = s.u + s.du * (first + i);
            v = s.v + s.dv * (first + i);
        }
        if constexpr (F == FilterKind::Point)
            buffer[i] = texel(t, static_cast<int>(u >> 32), static_cast<int>(v >> 32));
        else
            buffer[i] = way == BilinearWay::Separable ? separable(t, u, v) : fourWeights(t, u, v);
    }
    return buffer;
}

template <bool Persp>
void tintSpan(const SpanTint& s, const float colorization[4], int first, int count, std::uint32_t* out)
{
    for (int i = 0; i < count; ++i) {
        const float k = static_cast<float>(first + i);
        std::uint32_t word = 0;
        for (int ch = 0; ch < 4; ++ch) {
            float c = s.c[ch] + s.dc[ch] * k;
            if constexpr (Persp)
                c = c * (1.0f / (s.q + s.dq * k));
            // Adding 0.5 makes the later truncation round to nearest: 0.5 becomes 128. The clamps
            // must come before the conversion to int, which is undefined for values out of range.
            float x = c * colorization[ch] * 255.0f + 0.5f;
            x = x > 0.0f ? x : 0.0f; // NaN becomes 0
            x = x < 255.0f ? x : 255.0f;
            word |= static_cast<std::uint32_t>(static_cast<int>(x)) << (8 * ch);
        }
        out[i] = word;
    }
}

// Together with the overload below, turns run-time choices into template arguments one at a time,
// so each combination is its own instantiation of shadeSpan.
template <PixelShaderKind S, BlendKind B>
ShadeFn shadeFor(TintMode m)
{
    switch (m) {
    case TintMode::White: return &shadeSpan<S, B, TintMode::White>;
    case TintMode::Constant: return &shadeSpan<S, B, TintMode::Constant>;
    default: return &shadeSpan<S, B, TintMode::Varying>;
    }
}

template <PixelShaderKind S>
ShadeFn shadeFor(BlendKind b, TintMode m)
{
    switch (b) {
    case BlendKind::Replace: return shadeFor<S, BlendKind::Replace>(m);
    case BlendKind::AlphaModulated: return shadeFor<S, BlendKind::AlphaModulated>(m);
    default: return shadeFor<S, BlendKind::AlphaAdditive>(m);
    }
}

} // namespace

// The unnamed flag, powerOfTwo in the dispatcher, changes nothing here: wrap takes a remainder
// that works for any size.
FetchFn selectFetch(FilterKind filter, bool, bool perspective)
{
    if (filter == FilterKind::Bilinear)
        return perspective ? &fetchSpan<FilterKind::Bilinear, true> : &fetchSpan<FilterKind::Bilinear, false>;
    return perspective ? &fetchSpan<FilterKind::Point, true> : &fetchSpan<FilterKind::Point, false>;
}

TintFn selectTint(bool perspective) { return perspective ? &tintSpan<true> : &tintSpan<false>; }

ShadeFn selectShade(PixelShaderKind shader, BlendKind blend, TintMode tint)
{
    using K = PixelShaderKind;
    switch (shader) {
    case K::Solid: return shadeFor<K::Solid>(blend, tint);
    case K::Wireframe: return shadeFor<K::Wireframe>(blend, tint);
    case K::Textured: return shadeFor<K::Textured>(blend, tint);
    case K::OverlayColor: return shadeFor<K::OverlayColor>(blend, tint);
    case K::MaskCutout: return shadeFor<K::MaskCutout>(blend, tint);
    case K::GrayscaleFast: return shadeFor<K::GrayscaleFast>(blend, tint);
    case K::GrayscaleProper: return shadeFor<K::GrayscaleProper>(blend, tint);
    case K::GradientRampRgb: return shadeFor<K::GradientRampRgb>(blend, tint);
    default: return shadeFor<K::GradientRampA>(blend, tint);
    }
}

} // namespace host::raster::scalar
