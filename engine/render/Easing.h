#pragma once
// Easing curves 0 to 19, the single table behind InterpolatedValue (an
// animated float) and easeVec3 (a blend of two positions). Each yields a
// weight e(t) used as a + (b - a) * e(t). Every curve starts at 0; all end at
// 1 but the there-and-back kinds 9 to 11, which return to 0.
//
// Results must match to the bit, so pi and the sines stay single precision,
// while kinds 8, 9 and 12 to 19 compute their weight in double.

#include <cstdint>

#include "engine/platform/VekInput.h"

namespace easing {

inline constexpr std::int32_t kKindCount = 20;

// The kinds whose weight is formed in double precision.
bool isWideKind(std::int32_t kind);

// True when the kind's weight at t = 1 is 1: the curve ends at its target
// whatever it started from. False for kind 0 and the there-and-back kinds.
bool endsAtTarget(std::int32_t kind);

// The weight e(t) of a kind, t not clamped. Single-precision kinds return their
// float weight widened (exactly). A kind outside 0..19 is the fatal error
// "Unknown InterpolatedValue type (<kind>)".
double weight(std::int32_t kind, float t);

} // namespace easing

// from + (to - from) * e(t) per component, t clamped to [0, 1] first and the
// weight rounded to f32 before it is applied. Neither input is changed. A kind
// outside 0..19 is fatal, as in the scalar form.
Vec3f easeVec3(const Vec3f& from, const Vec3f& to, std::int32_t kind, float t);
