/*
 * Gives a video mode a readable aspect ratio, or packs a monitor rectangle into the same four
 * fields. The mode constructor tries the named shapes, then whole-number ratios, then falls back
 * to the raw size, which describe recognises.
 */
#include "engine/platform/ScreenSize.h"

#include <cmath>

#include "engine/core/Format.h"

ScreenSize::ScreenSize(std::int32_t w, std::int32_t h) : width(w), height(h) {
    const double r = static_cast<float>(static_cast<float>(w) / static_cast<float>(h));
    struct Named {
        double value;
        std::int32_t x, y;
    };
    static const Named kNamed[] = {{1.25, 5, 4}, {1.33, 4, 3}, {1.5, 3, 2}, {1.6, 16, 10}, {1.66, 5, 3}, {1.77, 16, 9}};
    for (const Named& named : kNamed) {
        // The table holds ratios cut to two decimals, hence the tolerance: 1366x768 gives about
        // 1.7786, within 0.01 of 1.77, so 16:9.
        if (std::fabs(r - named.value) < 0.01) {
            aspectX = named.x;
            aspectY = named.y;
            return;
        }
    }
    // 2560x1280 gives 2:1. A zero height skips the integer division, and the infinite or NaN ratio
    // then fails the test below.
    const std::int32_t n = h != 0 ? w / h : 0;
    if (std::fabs(r - n) < 0.01) {
        aspectX = n;
        aspectY = 1;
        return;
    }
    aspectX = w;
    aspectY = h;
}

// Bottom is stored before right; rect() swaps them back.
ScreenSize::ScreenSize(const IntRect& monitorRect)
    : width(monitorRect.left), height(monitorRect.top), aspectX(monitorRect.bottom), aspectY(monitorRect.right) {}

VString ScreenSize::describe() const {
    // Equal values mark a mode without a named shape.
    if (aspectX == width)
        return format(U"^x^", width, height);
    return format(U"^x^ (^:^)", width, height, aspectX, aspectY);
}
