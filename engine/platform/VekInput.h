#pragma once
// The input service. For now only the display names of the input codes, which
// the text table writes; the input issue completes the class (devices,
// settings, the frame poll, events and pointer trackers).

#include "engine/core/VString.h"

class VekInput {
public:
    static constexpr int kInputCodeCount = 448;

    // The display name of every input code (index = code), empty until the
    // text table fills them.
    VString inputNames[kInputCodeCount];
};
