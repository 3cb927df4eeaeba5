#pragma once
// What sounds and music streams share: the BASS-style handle of their data, its
// rate, and the kind that picks the audio service's channel list (0 sample,
// 1 stream). The data is unloaded when the device goes away (presentation step
// 2 -> 1) and when the resource manager purges a resource that is not playing.
//
// Its base is meant to be the platform's Resource; until that class is in the
// tree it stands directly on VekBase and declares ensureLoaded itself.

#include <cstdint>

#include "engine/core/VString.h"
#include "engine/core/VekBase.h"

class SoundChannel_Wrapper;

class AudioResource : public VekBase {
public:
    static constexpr std::int32_t kSample = 0;
    static constexpr std::int32_t kStream = 1;

    AudioResource(const VString& name, std::int32_t kind, std::uint32_t flags);

    // Makes the data available now.
    virtual void ensureLoaded() = 0;
    // Releases the data (the handle becomes 0).
    virtual void free() = 0;
    // Loads the data unless it is loaded or the service has no audio.
    virtual void load() = 0;

    // The record that plays this resource in the current group of its kind, or null.
    SoundChannel_Wrapper* findChannel();

    void presentationChanged(std::int32_t fromLevel, std::int32_t toLevel) override;
    void purge() override;

    float nativeFrequency = 0.0f;
    std::int32_t kind = 0;
    std::uint32_t pHandle = 0;
    VString name;
    std::uint32_t flags = 0;
    std::uint8_t diskOnly = 0;
};
