#pragma once
// The game's own GUI colour record, as it keeps it in its profile defaults:
// ten colours and four integers. The colour scheme reads only the first
// colour (the base), styleMode and alphaStep.

#include <cstdint>

#include "engine/core/VColor.h"

struct GUIcolorSet {
    static constexpr int kColorCount = 10;

    VColor colors[kColorCount] = {};
    // 0..3: how accent, content and caption derive from the base colour.
    std::int32_t styleMode = 0;
    std::int32_t unused1 = 0;
    std::int32_t unused2 = 0;
    // Brightness of panels in 23rds.
    std::int32_t alphaStep = 0;
};
static_assert(sizeof(GUIcolorSet) == 56, "ten colours and four 32-bit integers");
