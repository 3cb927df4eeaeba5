/*
 * Converts colours between bytes, packed words and HSV, mixes them, draws random ones and
 * composites packed pixels. Float results pass through channel, which truncates instead of
 * rounding, while blendArgbOver works in integers throughout. fromHsv clamps or wraps its input
 * first, so it accepts NaN and out-of-range values.
 */
#include "engine/core/VColor.h"

#include "engine/core/Pcg32.h"

#include <algorithm>
#include <cmath>

namespace {

// Like std::clamp to [0, 1], but NaN becomes 0 instead of passing through.
float clampUnit(float x) {
    return x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f;
}

float wrapUnit(float x) {
    if (!std::isfinite(x)) {
        return 0.0f;
    }
    // fmod keeps the sign, so one is added to lift negatives: -0.25 becomes 0.75, while 1.25 goes
    // to 0.25, 1.25 and back to 0.25.
    const float wrapped = std::fmod(std::fmod(x, 1.0f) + 1.0f, 1.0f);
    // fmod of a tiny negative number plus one can round to exactly 1.
    return wrapped < 1.0f ? wrapped : 0.0f;
}

std::uint8_t channel(float x) {
    // The fraction is cut and the low 8 bits are kept: 127.9 gives 127 and 300 gives 44. The step
    // through int matters, because converting an out-of-range float straight to a byte is
    // undefined.
    return static_cast<std::uint8_t>(static_cast<int>(x));
}

std::uint8_t randomChannel(bool full) {
    return full ? 255 : static_cast<std::uint8_t>(globalRandom.nextBounded(5) * 32);
}

std::uint32_t byteAt(std::uint32_t word, int shift) {
    return (word >> shift) & 0xFFu;
}

} // namespace

VColor VColor::fromArgb(std::uint32_t argb) {
    return VColor{static_cast<std::uint8_t>(byteAt(argb, 16)), static_cast<std::uint8_t>(byteAt(argb, 8)),
                  static_cast<std::uint8_t>(byteAt(argb, 0)), static_cast<std::uint8_t>(byteAt(argb, 24))};
}

VColor VColor::fromWord(std::uint32_t word) {
    return VColor{static_cast<std::uint8_t>(byteAt(word, 0)), static_cast<std::uint8_t>(byteAt(word, 8)),
                  static_cast<std::uint8_t>(byteAt(word, 16)), static_cast<std::uint8_t>(byteAt(word, 24))};
}

std::uint32_t VColor::toArgb() const {
    return (std::uint32_t{a} << 24) | (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | std::uint32_t{b};
}

VColor VColor::lerp(VColor from, VColor to, float t) {
    auto mix = [t](std::uint8_t x, std::uint8_t y) {
        // From 200 to 100 with t 0.25 this is -100 * 0.25 + 200 = 175.
        return channel((static_cast<float>(y) - static_cast<float>(x)) * t + static_cast<float>(x));
    };
    return VColor{mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b), mix(from.a, to.a)};
}

HsvColor VColor::toHsv(VColor colour) {
    const float red = colour.r / 255.0f;
    const float green = colour.g / 255.0f;
    const float blue = colour.b / 255.0f;
    const float maximum = std::max({red, green, blue});
    const float delta = maximum - std::min({red, green, blue});
    HsvColor hsv;
    hsv.value = maximum;
    hsv.alpha = colour.a / 255.0f;
    // Greys keep hue and saturation 0. Returning here also avoids dividing by zero, for delta and
    // for black's maximum.
    if (delta == 0.0f) {
        return hsv;
    }
    hsv.saturation = delta / maximum;
    // Gives 1/2 for the largest channel and 2/3 for the smallest, so the difference of two lies
    // within 1/6 of the base hue of the largest channel.
    auto distance = [&](float c) { return ((maximum - c) / 6.0f + delta / 2.0f) / delta; };
    const float dr = distance(red);
    const float dg = distance(green);
    const float db = distance(blue);
    if (red == maximum) {
        hsv.hue = db - dg;
    } else if (green == maximum) {
        hsv.hue = 1.0f / 3.0f + dr - db;
    } else {
        hsv.hue = 2.0f / 3.0f + dg - dr;
    }
    // Magenta (255, 0, 255) takes the red branch with db 1/2 and dg 2/3; the result -1/6 wraps to
    // 5/6.
    if (hsv.hue < 0.0f) {
        hsv.hue += 1.0f;
    }
    if (hsv.hue > 1.0f) {
        hsv.hue -= 1.0f;
    }
    return hsv;
}

VColor VColor::fromHsv(const HsvColor& hsv) {
    const float s = clampUnit(hsv.saturation);
    const float hue = wrapUnit(hsv.hue);
    const float v = clampUnit(hsv.value) * 255.0f;
    const auto alpha = channel(clampUnit(hsv.alpha) * 255.0f);
    if (s == 0.0f) {
        return VColor{channel(v), channel(v), channel(v), alpha};
    }
    const int sector = std::clamp(static_cast<int>(hue * 6.0f), 0, 5);
    // f is the position inside the sector. Hue 0.25 with full saturation and value gives sector 1
    // and f 0.5, so q is 127, p is 0 and the colour is (127, 255, 0).
    const float f = hue * 6.0f - static_cast<float>(sector);
    const auto p = channel((1.0f - s) * v);
    const auto q = channel((1.0f - f * s) * v);
    const auto t = channel((1.0f - (1.0f - f) * s) * v);
    const auto full = channel(v);
    switch (sector) {
    case 0: return VColor{full, t, p, alpha};
    case 1: return VColor{q, full, p, alpha};
    case 2: return VColor{p, full, t, alpha};
    case 3: return VColor{p, q, full, alpha};
    case 4: return VColor{t, p, full, alpha};
    default: return VColor{full, p, q, alpha};
    }
}

VColor randomColour() {
    // k runs from 1 to 6, and each of its bits sets one channel to 255. Leaving out 0 and 7 rules
    // out black and white; 5 gives full red and blue.
    const int k = globalRandom.nextBounded(6) + 1;
    VColor colour;
    colour.r = randomChannel((k & 1) != 0);
    colour.g = randomChannel((k & 2) != 0);
    colour.b = randomChannel((k & 4) != 0);
    colour.a = 255;
    return colour;
}

std::uint32_t blendArgbOver(std::uint32_t destination, std::uint32_t source) {
    const std::uint32_t a = byteAt(source, 24);
    if (a == 0) {
        return destination;
    }
    if (a == 255) {
        return source;
    }
    auto mix = [&](int shift) {
        // Each product is truncated separately: 200 over 100 with alpha 128 gives 100 + 49 = 149.
        // The two parts cannot exceed a and 255 - a, so the sum fits its byte and never spills
        // into the next channel.
        return byteAt(source, shift) * a / 255u + byteAt(destination, shift) * (255u - a) / 255u;
    };
    const std::uint32_t destinationAlpha = byteAt(destination, 24);
    // The source fills its share of what the destination lacks: 100 with source alpha 128 becomes
    // 100 + 155 * 128 / 255 = 177. An opaque destination stays opaque.
    const std::uint32_t alpha = std::min(255u, destinationAlpha + (255u - destinationAlpha) * a / 255u);
    return (alpha << 24) | (mix(16) << 16) | (mix(8) << 8) | mix(0);
}
