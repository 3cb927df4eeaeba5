/*
 * Checks the easing kinds 0 to 19 in the scalar form and the vector form against a table of
 * weights at five points of progress. The two forms share the curves but differ at the edges: the
 * scalar form extrapolates outside 0 to 1 and applies sine weights in double, while the vector
 * form clamps progress and rounds the weight to float first. Tests with exact comparisons pin
 * those differences, and the last one pins the failure for an unknown kind.
 */
#include "engine/render/Easing.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/VekException.h"
#include "engine/render/InterpolatedValue.h"

namespace {

// One kind with its weights, the share of the way from start to target. The columns run parallel
// to kProgress, so both must change together.
struct CurveRow {
    int kind;
    float weights[5]; // at t = 0, 0.25, 0.5, 0.75, 1
};

// The curves worked out in exact arithmetic.
const CurveRow kCurves[] = {
    {0, {0.0000000f, 0.0000000f, 0.0000000f, 0.0000000f, 0.0000000f}},
    {1, {0.0000000f, 0.2500000f, 0.5000000f, 0.7500000f, 1.0000000f}},
    {2, {0.0000000f, 0.0625000f, 0.2500000f, 0.5625000f, 1.0000000f}},
    {3, {0.0000000f, 0.4375000f, 0.7500000f, 0.9375000f, 1.0000000f}},
    {4, {0.0000000f, 0.0156250f, 0.1250000f, 0.4218750f, 1.0000000f}},
    {5, {0.0000000f, 0.5781250f, 0.8750000f, 0.9843750f, 1.0000000f}},
    {6, {0.0000000f, 0.3826834f, 0.7071068f, 0.9238795f, 1.0000000f}},
    {7, {0.0000000f, 0.0761205f, 0.2928932f, 0.6173166f, 1.0000000f}},
    {8, {0.0000000f, 0.1464466f, 0.5000000f, 0.8535534f, 1.0000000f}},
    {9, {0.0000000f, 0.5000000f, 1.0000000f, 0.5000000f, 0.0000000f}},
    {10, {0.0000000f, 0.5000000f, 1.0000000f, 0.5000000f, 0.0000000f}},
    {11, {0.0000000f, 0.7500000f, 1.0000000f, 0.7500000f, 0.0000000f}},
    {12, {0.0000000f, 0.2897887f, 0.5000000f, 0.7102113f, 1.0000000f}},
    {13, {0.0000000f, 0.3295775f, 0.5000000f, 0.6704225f, 1.0000000f}},
    {14, {0.0000000f, 0.3693662f, 0.5000000f, 0.6306338f, 1.0000000f}},
    {15, {0.0000000f, 0.4091549f, 0.5000000f, 0.5908451f, 1.0000000f}},
    {16, {0.0000000f, 0.2102113f, 0.5000000f, 0.7897887f, 1.0000000f}},
    {17, {0.0000000f, 0.1704225f, 0.5000000f, 0.8295775f, 1.0000000f}},
    {18, {0.0000000f, 0.1306338f, 0.5000000f, 0.8693662f, 1.0000000f}},
    {19, {0.0000000f, 0.0908451f, 0.5000000f, 0.9091549f, 1.0000000f}},
};
const float kProgress[5] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};

// Gives the message of the exception that a kind raises, or an empty text when the kind is
// accepted.
std::string failureOf(int kind) {
    try {
        InterpolatedValue::interpolate(kind, 0.0f, 1.0f, 0.5f);
    } catch (const VekException& e) {
        return toUtf8(e.message);
    }
    return "";
}

} // namespace

TEST(Easing, EveryKindFollowsItsCurveInBothForms) {
    for (const CurveRow& row : kCurves) {
        for (int i = 0; i < 5; ++i) {
            const float t = kProgress[i];
            const float e = row.weights[i];
            SCOPED_TRACE("kind " + std::to_string(row.kind) + " t " + std::to_string(t));
            EXPECT_NEAR(InterpolatedValue::interpolate(row.kind, 0.0f, 1.0f, t), e, 1e-6);
            // Start and target are applied as a + (b - a) * e.
            EXPECT_NEAR(InterpolatedValue::interpolate(row.kind, 10.0f, -30.0f, t), 10.0f - 40.0f * e, 1e-4);
            // The components run over different ranges, so a mix-up between them would show. Kind
            // 2 at t = 0.5 has the weight 0.25: x is 10 - 10 = 0, y is 1 and z is -2 + 1 = -1.
            const Vec3f v = easeVec3({10, 0, -2}, {-30, 4, 2}, row.kind, t);
            EXPECT_NEAR(v.x, 10.0f - 40.0f * e, 1e-4);
            EXPECT_NEAR(v.y, 4.0f * e, 1e-5);
            EXPECT_NEAR(v.z, -2.0f + 4.0f * e, 1e-5);
        }
    }
}

TEST(Easing, EndsAreExactAndThereAndBackKindsReturnToTheStart) {
    for (int kind = 0; kind < 20; ++kind) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(InterpolatedValue::interpolate(kind, 3.5f, 9.0f, 0.0f), 3.5f);
        // These kinds peak at half way and are back at the start when t is 1; kind 0 never leaves
        // the start.
        const bool thereAndBack = kind >= 9 && kind <= 11;
        const float end = kind == 0 || thereAndBack ? 3.5f : 9.0f;
        EXPECT_EQ(InterpolatedValue::interpolate(kind, 3.5f, 9.0f, 1.0f), end);
        // The weight is rounded to float before the comparison, so that a tiny residue from a sine
        // computed in double does not count as missing the target.
        EXPECT_EQ(easing::endsAtTarget(kind), static_cast<float>(easing::weight(kind, 1.0f)) == 1.0f);
        if (thereAndBack) {
            EXPECT_EQ(InterpolatedValue::interpolate(kind, 3.5f, 9.0f, 0.5f), 9.0f);
        }
    }
}

TEST(Easing, ScalarFormExtrapolatesOutsideTheUnitRange) {
    // Progress is not clamped here: 2 + 2 x 1.5 = 5, then 2 - 2 x 0.5 = 1, and the squared curve
    // gives 4 at t = 2.
    EXPECT_EQ(InterpolatedValue::interpolate(1, 2.0f, 4.0f, 1.5f), 5.0f);
    EXPECT_EQ(InterpolatedValue::interpolate(1, 2.0f, 4.0f, -0.5f), 1.0f);
    EXPECT_EQ(InterpolatedValue::interpolate(2, 0.0f, 1.0f, 2.0f), 4.0f);
}

TEST(Easing, SineKindsWeighInDoubleAndOnlyTheScalarFormAppliesInDouble) {
    // Kind 8 at t = 0.2 from 0.1 to 100.3: applying the weight in double and
    // rounding once gives a different float from rounding the weight first.
    EXPECT_EQ(InterpolatedValue::interpolate(8, 0.1f, 100.3f, 0.2f), 9.668248176574707f);
    // This is the float next to the scalar result above, less than 0.000001 away, so a comparison
    // with a tolerance would hide the difference.
    EXPECT_EQ(easeVec3({0.1f, 0, 0}, {100.3f, 0, 0}, 8, 0.2f).x, 9.668249130249023f);
    // The wave kinds use the double factor c / 2pi with the single-precision 2pi.
    EXPECT_EQ(InterpolatedValue::interpolate(15, 0.0f, 1.0f, 0.25f), static_cast<float>(0.25 + 0.159154938663006));
    // Kind 19 shifts the sine by half a turn. At t = 0.25 the sine is close to -1, so the factor
    // is taken off: about 0.0908, as in the table.
    EXPECT_EQ(InterpolatedValue::interpolate(19, 0.0f, 1.0f, 0.25f),
              static_cast<float>(0.25 + 0.159154938663006 * double(std::sin(6.2831855f * 0.25f + 3.1415927f))));
}

TEST(Easing, Vec3ClampsProgressAndKeepsItsInputs) {
    const Vec3f from{1, 2, 3}, to{11, -8, 5};
    EXPECT_EQ(easeVec3(from, to, 1, 1.7f), to);
    EXPECT_EQ(easeVec3(from, to, 1, -0.2f), from);
    // Kind 3 weighs 0.75 at half way: 1 + 7.5 = 8.5, 2 - 7.5 = -5.5 and 3 + 1.5 = 4.5.
    EXPECT_EQ(easeVec3(from, to, 3, 0.5f), (Vec3f{8.5f, -5.5f, 4.5f}));
    for (float t : {-1.0f, 0.0f, 0.3f, 1.0f, 5.0f})
        EXPECT_EQ(easeVec3(from, to, 0, t), from);
    EXPECT_EQ(from, (Vec3f{1, 2, 3}));
    EXPECT_EQ(to, (Vec3f{11, -8, 5}));
}

TEST(Easing, UnknownKindIsFatal) {
    // A valid kind first, to show that failureOf does not report a failure for everything.
    EXPECT_EQ(failureOf(5), "");
    // The values just outside 0 to 19 on both sides, and one far beyond.
    for (int kind : {-1, 20, 1000}) {
        const std::string text = failureOf(kind);
        EXPECT_EQ(text, "Error: `Unknown InterpolatedValue type (" + std::to_string(kind) +
                            ")` Function: `???` File: `InterpolatedValue` Line: `155` Build: `VN1 v2.1hv WIN 32-bit "
                            "REL DX11`");
    }
    EXPECT_THROW(easeVec3({}, {1, 1, 1}, 20, 0.5f), VekException);
    // Asking about an unknown kind is no failure: the answer is false, where the interpolation
    // throws.
    EXPECT_FALSE(easing::endsAtTarget(20));
    EXPECT_FALSE(easing::endsAtTarget(-1));
}
