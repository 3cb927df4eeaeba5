#pragma once
// The short-lived object through which the game plays a Sound: it asks the
// audio service for a channel record, lets the game set its pan, plays it under
// the sound's rate limit and, if it never played, gives the channel back. A
// played channel sounds to its end on its own.

#include <cstdint>

#include "engine/core/ObjectRef.h"
#include "engine/core/VekBase.h"

class AudioResource;
class SoundChannel_Wrapper;

class SoundChannel : public VekBase {
public:
    explicit SoundChannel(AudioResource* resource);
    ~SoundChannel() override;

    static ClassInfo& staticClassInfo();
    ClassInfo* classInfo() const override;

    // Starts the channel unless the sound played less than its minimum interval ago.
    void play();
    // The record, or null (no audio, or the service has pruned it).
    SoundChannel_Wrapper* record() const;

    AudioResource* resource = nullptr;  // not owned, never null
    std::uint8_t bPlayed = 0;
    ObjectRef channel;
};
