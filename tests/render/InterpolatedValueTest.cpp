/*
 * Checks how a value moves from its start to a target. Each test sets a target and steps the value
 * with update, whose second argument times the speed is added to progress; the linear kind then
 * gives start + progress * (target - start). Clamping, a restart in mid-movement and the wrapping
 * of angles are checked on top of that.
 */
#include "engine/render/InterpolatedValue.h"

#include <gtest/gtest.h>

namespace {

// The starfield's settings: linear, a quarter per second, clamped.
InterpolatedValue linearValue(std::uint8_t clamp) {
    InterpolatedValue v;
    v.speed = 0.25f;
    v.kind = 1;
    v.bClamp = clamp;
    return v;
}

// The callers' steps of 0.5 and 0.25 are exact in binary, so the loop makes exactly seconds / dt
// updates and results can be compared with EXPECT_EQ.
void run(InterpolatedValue& v, double seconds, double dt) {
    for (double done = 0; done < seconds; done += dt)
        v.update(123.0, dt);
}

} // namespace

TEST(InterpolatedValue, ClampedProgressStopsAtTheTarget) {
    InterpolatedValue v = linearValue(1);
    // A speed of 0 keeps the 0.25 already set: four steps of 0.5 s then add 0.125 each, giving
    // progress 0.5.
    v.setTarget(8.0f, 0.0f);
    EXPECT_EQ(v.start, 0.0f);
    EXPECT_EQ(v.speed, 0.25f);
    run(v, 2.0, 0.5);
    EXPECT_EQ(v.progress, 0.5f);
    EXPECT_EQ(v.value, 4.0f);
    run(v, 2.0, 0.5);
    EXPECT_EQ(v.progress, 1.0f);
    EXPECT_EQ(v.value, 8.0f);
    run(v, 3.0, 0.5);
    EXPECT_EQ(v.progress, 1.0f);
    EXPECT_EQ(v.value, 8.0f);
    // A negative step cannot take it below the start either.
    v.update(0.0, -100.0);
    EXPECT_EQ(v.progress, 0.0f);
    EXPECT_EQ(v.value, 0.0f);
}

TEST(InterpolatedValue, UnclampedProgressExtrapolates) {
    InterpolatedValue v = linearValue(0);
    v.value = 2.0f;
    v.setTarget(6.0f, 0.5f);
    EXPECT_EQ(v.speed, 0.5f);
    run(v, 3.0, 0.25);
    EXPECT_EQ(v.progress, 1.5f);
    EXPECT_EQ(v.value, 8.0f); // 2 + 1.5 * (6 - 2)
}

TEST(InterpolatedValue, NewMovementStartsFromTheCurrentValue) {
    InterpolatedValue v = linearValue(1);
    v.setTarget(10.0f, 0.5f);
    v.update(0.0, 1.0);
    EXPECT_EQ(v.value, 5.0f);
    v.setTarget(-5.0f, -3.0f); // no usable speed: the old one stays
    EXPECT_EQ(v.speed, 0.5f);
    EXPECT_EQ(v.start, 5.0f);
    EXPECT_EQ(v.progress, 0.0f);
    // Half of the way from 5 to -5 is 0.
    v.update(0.0, 1.0);
    EXPECT_EQ(v.value, 0.0f);
}

TEST(InterpolatedValue, AngleTurnsTheShorterWayAndSettlesInRange) {
    InterpolatedValue v = linearValue(1);
    v.bAngle = 1;
    v.value = 0.1f;
    v.setTarget(6.2f, 1.0f);
    EXPECT_NEAR(v.target, -0.08318531f, 1e-6); // backwards through 0, not 6.1 forwards
    // Progress 0.75 gives 0.1 - 0.75 * 0.183, about -0.037; the target returns to its normalised
    // form once progress reaches 1.
    v.update(0.0, 0.75);
    EXPECT_LT(v.value, 0.0f);
    EXPECT_GT(v.value, -0.08318531f);
    EXPECT_LT(v.target, 0.0f); // still mid-turn
    v.update(0.0, 0.5);
    EXPECT_NEAR(v.target, 6.2f, 1e-6);
    EXPECT_EQ(v.value, v.target);

    // Negative targets are normalised first: -1 is 2pi - 1, near 4.0.
    v.value = 4.0f;
    v.setTarget(-1.0f, 0.0f);
    EXPECT_NEAR(v.target, 5.2831855f, 1e-6);
    // From 5.5 a target of 0.3 lies ahead across 2pi.
    v.value = 5.5f;
    v.setTarget(0.3f, 0.0f);
    EXPECT_NEAR(v.target, 0.3f + 6.2831855f, 1e-6);
}

TEST(InterpolatedValue, NormalisedAnglesLieInOneTurn) {
    // The hard case is -1e-9: adding a turn in float rounds to 6.2831855 itself, which the strict
    // upper limit excludes.
    for (float a : {0.0f, 1.0f, 6.2831855f, 7.0f, -0.5f, -13.0f, 100.0f, -1e-9f}) {
        const float n = InterpolatedValue::normaliseAngle(a);
        EXPECT_GE(n, 0.0f) << a;
        EXPECT_LT(n, 6.2831855f) << a;
    }
    EXPECT_NEAR(InterpolatedValue::normaliseAngle(-1.0f), 5.2831855f, 1e-6);
    EXPECT_NEAR(InterpolatedValue::normaliseAngle(7.0f), 7.0f - 6.2831855f, 1e-6);
}

TEST(InterpolatedValue, WithoutAngleModeTargetsStayAsGiven) {
    InterpolatedValue v = linearValue(1);
    v.setTarget(-1.0f, 1.0f);
    EXPECT_EQ(v.target, -1.0f);
    v.update(0.0, 2.0);
    EXPECT_EQ(v.target, -1.0f);
    EXPECT_EQ(v.value, -1.0f);
}
