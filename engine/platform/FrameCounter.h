#pragma once
// What each of the engine's 17 frame counters (Vek::frameStatistics) counts,
// and the one way the drawing code adds to them: only while the engine's
// statisticsEnabled is set.

#include <cstdint>

#include "engine/core/Vek.h"

enum FrameCounter : int {
    kWorldMatrixUploads,
    kViewMatrixUploads,
    kProjectionMatrixUploads,
    kColourUploads,
    kPixelShaderBinds,
    kBlendBinds,
    kTextureBinds,
    kVertexUploads,
    kElementsSubmitted,
    kTexturesUsed,
    kTexelsUsed,
    kTextureUploads,
    kRenderablesConsidered,
    kRenderablesInView,
    kTransformUpdates,
    kMatrixInversions,
    kCollisionTests,
    kFrameCounterCount
};
static_assert(kFrameCounterCount == FrameStatistics::kCounterCount, "one name per engine frame counter");

inline void countFrame(FrameCounter counter, std::uint32_t amount = 1) {
    if (vek != nullptr && vek->statisticsEnabled)
        vek->frameStatistics.counters[counter] += amount;
}
