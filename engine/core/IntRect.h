#pragma once
// The engine's integer rectangle. Its fields are stored in the order left,
// top, bottom, right, while the constructor takes (left, top, right, bottom);
// right and bottom are exclusive.

#include <cstdint>

struct IntRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t bottom = 0;
    std::int32_t right = 0;

    constexpr IntRect() = default;
    constexpr IntRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
        : left(left), top(top), bottom(bottom), right(right) {}

    constexpr std::int32_t width() const { return right - left; }
    constexpr std::int32_t height() const { return bottom - top; }
    constexpr bool contains(std::int32_t x, std::int32_t y) const {
        return x >= left && x < right && y >= top && y < bottom;
    }

    friend constexpr bool operator==(const IntRect&, const IntRect&) = default;
};
static_assert(sizeof(IntRect) == 16, "four 32-bit values");
