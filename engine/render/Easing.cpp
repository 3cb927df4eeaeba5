#include "engine/render/Easing.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FatalError.h"
#include "engine/core/Format.h"

namespace {

constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

// c / float(2pi) worked out in double, c being 0.25, 0.5, 0.75 and 1: the
// float 2pi keeps the curves bit-exact.
constexpr double kWaveFactor[4] = {0.0397887346657514, 0.0795774693315028, 0.119366203997254,
                                   0.159154938663006};

// 2u with u the distance from the nearer end: 0 at both ends, 1 at t = 0.5.
float thereAndBack(float t) { return 2.0f * (t < 0.5f ? t : 1.0f - t); }

// t plus a whole sine wave: kinds 12..15 hurry at the ends (phase 0), kinds
// 16..19 at the middle (phase pi).
double wave(std::int32_t kind, float t) {
    const bool slowEnds = kind >= 16;
    const float phase = slowEnds ? kTwoPi * t + kPi : kTwoPi * t;
    const double factor = kWaveFactor[(kind - 12) % 4];
    return static_cast<double>(t) + factor * static_cast<double>(std::sin(phase));
}

float singleWeight(std::int32_t kind, float t) {
    switch (kind) {
    case 0:
        return 0.0f;
    case 1:
        return t;
    case 2:
        return t * t;
    case 3:
        return 1.0f - (1.0f - t) * (1.0f - t);
    case 4:
        return t * t * t;
    case 5:
        return 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
    case 6:
        return std::sin(t * kHalfPi);
    case 7:
        return std::sin(t * kHalfPi - kHalfPi) + 1.0f;
    case 10:
        return thereAndBack(t);
    default: { // 11
        const float rest = 1.0f - thereAndBack(t);
        return 1.0f - rest * rest;
    }
    }
}

[[noreturn]] void unknownKind(std::int32_t kind) {
    // The check belongs to InterpolatedValue, whose kinds these are.
    errorFailed(format(U"Unknown InterpolatedValue type (^)", kind), U"???", U"InterpolatedValue", 155, kErrorTemplate);
}

} // namespace

namespace easing {

bool isWideKind(std::int32_t kind) { return kind == 8 || kind == 9 || (kind >= 12 && kind <= 19); }

bool endsAtTarget(std::int32_t kind) { return kind > 0 && kind < kKindCount && (kind < 9 || kind > 11); }

double weight(std::int32_t kind, float t) {
    if (kind < 0 || kind >= kKindCount)
        unknownKind(kind);
    if (kind == 8)
        return 0.5 * static_cast<double>(std::sin(t * kPi - kHalfPi)) + 0.5;
    if (kind == 9)
        return 0.5 * static_cast<double>(std::sin(t * kTwoPi - kHalfPi)) + 0.5;
    if (kind >= 12)
        return wave(kind, t);
    return singleWeight(kind, t);
}

} // namespace easing

Vec3f easeVec3(const Vec3f& from, const Vec3f& to, std::int32_t kind, float t) {
    const float clamped = t < 0.0f ? 0.0f : std::min(t, 1.0f);
    const float e = static_cast<float>(easing::weight(kind, clamped));
    return {from.x + (to.x - from.x) * e, from.y + (to.y - from.y) * e, from.z + (to.z - from.z) * e};
}
