#pragma once
// One line of a laid-out paragraph: its children are the line's elements in
// reading order.

#include <cstdint>

#include "engine/core/VekBase.h"

class TextLine : public VekBase {
public:
    TextLine() = default;

    // Sum of the widths of the elements on the line.
    float width = 0.0f;
    // Set when the line once grew wider than the paragraph's maximum width.
    std::uint8_t bWrapped = 0;
};
