/*
 * Checks that IntRect's constructor takes left, top, right, bottom although its fields lie in
 * another order in memory.
 */
#include <gtest/gtest.h>

#include <cstddef>

#include "engine/core/IntRect.h"

TEST(IntRectTest, ConstructorOrderDiffersFromFieldOrder) {
    constexpr IntRect rect(10, 20, 110, 70);
    EXPECT_EQ(10, rect.left);
    EXPECT_EQ(20, rect.top);
    EXPECT_EQ(110, rect.right);
    EXPECT_EQ(70, rect.bottom);
    EXPECT_EQ(100, rect.width());
    EXPECT_EQ(50, rect.height());
    // bottom is stored before right, so code reading the raw fields must not assume the
    // constructor's order.
    static_assert(offsetof(IntRect, bottom) == 8 && offsetof(IntRect, right) == 12);
    // Right and bottom are exclusive.
    EXPECT_TRUE(rect.contains(10, 20));
    EXPECT_TRUE(rect.contains(109, 69));
    EXPECT_FALSE(rect.contains(110, 30));
    EXPECT_FALSE(rect.contains(50, 70));
}
