/*
 * Checks the search that moves the pointer from one navigation target to another. Each search
 * writes a score into the targets it considers and returns the position of the best one, or the
 * starting position if none qualifies. A zero direction asks for the nearest target and any other
 * direction favours targets lying that way. The tests pass their own list and view size, so no
 * engine is needed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/BasicLink.h"
#include "engine/render/gui/NavigationTarget.h"

namespace {

// Size of the view given to the search. A target counts as inside when 0 <= x < 640 and 0 < y <=
// 480.
constexpr int kW = 640;
constexpr int kH = 480;
const Vec3f kRight{1, 0, 0};
const Vec3f kUp{0, 1, 0};
const Vec3f kNone{0, 0, 0};

// A target list owned by the test, in publication order.
class NavigationTargetTest : public ::testing::Test {
protected:
    // The list takes the target, and the returned pointer lets a test read the score after a
    // search.
    NavigationTarget* add(float x, float y, float z = 0.0f) {
        auto* t = new NavigationTarget(x, y, z);
        list.appendChild(t);
        return t;
    }
    Vec3f find(Vec3f from, Vec3f direction) { return findNavigationTarget(list, from, direction, kW, kH); }

    BasicLink list;
};

TEST_F(NavigationTargetTest, PublishedTargetIsUnscored) {
    NavigationTarget t(1, 2, 3);
    // This value also remains on targets that a search leaves out, so it tells "not considered"
    // from a low score.
    EXPECT_EQ(t.score, -999.0f);
    EXPECT_EQ(t.classInfo(), &BasicLink::staticClassInfo());
}

// Near and well aligned wins: B, less aligned but nearer, beats A.
TEST_F(NavigationTargetTest, NearerBeatsBetterAligned) {
    NavigationTarget* a = add(300, 100);
    NavigationTarget* b = add(150, 150);
    EXPECT_EQ(find(Vec3f{100, 100, 0}, kRight), (Vec3f{150, 150, 0}));
    // The score is 256 x cosine / distance. A is straight ahead at 200, giving 256 / 200 = 1.28. B
    // is 70.7 away at 45 degrees, giving 256 x 0.707 / 70.7 = 2.56.
    EXPECT_FLOAT_EQ(a->score, 1.28f);
    EXPECT_FLOAT_EQ(b->score, 2.56f);
}

TEST_F(NavigationTargetTest, ScoresByDistanceAndDirection) {
    struct Case {
        Vec3f target;
        Vec3f direction;
        float score;
    };
    const Vec3f from{100, 100, 0};
    // Without a direction the cosine is taken as 1, and distances below 1 count as 1, so the score
    // cannot exceed 256 and a distance of 0 does no harm.
    const std::vector<Case> cases = {
        {{103, 100, 0}, kRight, -1.0f},           // within 4 pixels: never chosen for a direction
        {{100, 103, 0}, kUp, -1.0f},
        {{103, 100, 0}, kNone, 256.0f / 3.0f},    // nearest-target search
        {{100.5f, 100, 0}, kNone, 256.0f},        // closer than 1 pixel
        {{100, 100, 0}, kNone, 256.0f},
        {{50, 100, 0}, kRight, -256.0f / 50.0f},  // behind
        {{100, 164, 0}, kRight, 0.0f},            // beside
        {{100, 100, 64}, kNone, 4.0f},            // z counts in the distance
        {{-1, 100, 0}, kNone, -999.0f},           // off the view: x < 0
        {{640, 100, 0}, kNone, -999.0f},          // x = W
        {{200, 0, 0}, kNone, -999.0f},            // y = 0
        {{200, 480.5f, 0}, kNone, -999.0f},       // y > H
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.target.x << "," << c.target.y << "," << c.target.z);
        BasicLink one;
        auto* t = new NavigationTarget(c.target.x, c.target.y, c.target.z);
        one.appendChild(t);
        // The returned position is ignored; the score left on the target is what is checked.
        findNavigationTarget(one, from, c.direction, kW, kH);
        EXPECT_NEAR(t->score, c.score, 1e-5f);
    }
}

TEST_F(NavigationTargetTest, EdgesOfTheViewCount) {
    add(0, 480);
    EXPECT_EQ(find(Vec3f{320, 240, 0}, kNone), (Vec3f{0, 480, 0})) << "x = 0 and y = H are inside";
}

TEST_F(NavigationTargetTest, OffViewTargetsAreNeverChosen) {
    // This one lies straight to the right and would win if the view's edge were ignored.
    add(700, 240);
    add(320, -5);
    add(320, 0);
    const Vec3f from{320, 240, 0};
    EXPECT_EQ(find(from, kRight), from);
    EXPECT_EQ(find(from, Vec3f{0, -1, 0}), from);
    EXPECT_EQ(find(from, kNone), from);
}

TEST_F(NavigationTargetTest, TieGoesToTheFirstPublished) {
    // Both targets lie 100 across and 50 up or down, so distance and angle are equal.
    NavigationTarget* first = add(200, 150);
    NavigationTarget* second = add(200, 50);
    EXPECT_EQ(find(Vec3f{100, 100, 0}, kRight), (Vec3f{200, 150, 0}));
    EXPECT_EQ(first->score, second->score);
    EXPECT_EQ(find(Vec3f{150, 100, 0}, kNone), (Vec3f{200, 150, 0}));
    list.swapChildren(first, second);
    EXPECT_EQ(find(Vec3f{100, 100, 0}, kRight), (Vec3f{200, 50, 0})) << "order, not position, breaks the tie";
}

TEST_F(NavigationTargetTest, NothingAheadOrNothingAtAllKeepsThePointer) {
    const Vec3f from{100, 100, 0};
    EXPECT_EQ(find(from, kRight), from) << "empty list";
    EXPECT_EQ(find(from, kNone), from);
    // For a move to the right, this target is behind, the next is exactly beside with a score of
    // 0, and the last is within 4 pixels.
    add(50, 100);
    add(100, 200);
    add(102, 101); // the target the pointer sits on
    EXPECT_EQ(find(from, kRight), from) << "no wrap-around";
    EXPECT_EQ(find(from, kUp), (Vec3f{100, 200, 0}));
}

// A score of 0.01 or less does not qualify: a far target almost beside the
// pointer is not worth moving to.
TEST_F(NavigationTargetTest, TinyScoresDoNotQualify) {
    add(600, 100);      // 256 / 500 = 0.512
    add(101, 400);      // cos ~ 0.0033, 256 x 0.0033 / 300 < 0.01
    const Vec3f from{100, 100, 0};
    EXPECT_EQ(find(from, kRight), (Vec3f{600, 100, 0}));
    // A list with this target alone shows that it is refused for its own score and not because the
    // other one beat it.
    BasicLink far;
    auto* t = new NavigationTarget(101, 400, 0);
    far.appendChild(t);
    EXPECT_EQ(findNavigationTarget(far, from, kRight, kW, kH), from);
    // The score is positive, about 0.003, but stays under the limit.
    EXPECT_GT(t->score, 0.0f);
}

TEST_F(NavigationTargetTest, MarkedAndDisabledTargetsAreSkipped) {
    // Both skipped targets are nearer and straight ahead, so either would beat the one at 400 if
    // it were considered.
    NavigationTarget* gone = add(150, 100);
    gone->pendingDelete = 1;
    NavigationTarget* off = add(160, 100);
    off->disabled = 1;
    add(400, 100);
    EXPECT_EQ(find(Vec3f{100, 100, 0}, kRight), (Vec3f{400, 100, 0}));
    EXPECT_EQ(gone->score, -999.0f);
}

} // namespace
