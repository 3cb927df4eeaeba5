#pragma once
// One row of the high-score table: the player profile keeps five of them,
// best first, and the classic game's title and name entry read and write them.

#include <cstdint>

#include "engine/platform/FixedUtf8String.h"

struct HighScoreEntry {
    static constexpr std::int32_t kRecordSize = 260;
    FixedUtf8String<256> name;
    std::int32_t score = 0;
};
