#pragma once
// The audio service's record of one playing channel. Every channel call goes
// through it so that it holds a copy of speed, volume and pan: with those the
// channel can be stopped when the device is lost and rebuilt when it returns.
// Owned by its parent AudioGroup.

#include <cstdint>

#include "engine/core/VekBase.h"

class AudioGroup;
class AudioResource;

class SoundChannel_Wrapper : public VekBase {
public:
    explicit SoundChannel_Wrapper(AudioResource* resource);

    // Obtains a channel for the resource (loading its data when needed).
    void channelAcquire();
    void channelSetFrequencyRatio(float ratio, float slideSeconds);
    void channelSetVolume(float volume, float slideSeconds);
    void channelSetPan(float pan, float slideSeconds);
    void channelSetPositionFraction(float fraction);
    float channelGetPositionFraction();
    // Stops at once (0) or fades out, then forgets the channel.
    void channelStop(float fadeSeconds);

    static void suspendGroup(AudioGroup* group, float fadeSeconds);
    static void resumeGroup(AudioGroup* group, float slideSeconds);

    AudioResource* resource = nullptr;  // not owned
    std::uint32_t hChannel = 0;
    float frequencyRatio = 1.0f;
    float volume = 1.0f;
    float pan = 0.0f;
    std::uint8_t bSuspended = 0;
    float positionFraction = 0.0f;
    std::uint8_t bWasPlaying = 0;

private:
    // Sets the attribute now when the slide time is 0, and slides it in every case.
    void applyAttribute(std::uint32_t attribute, float value, float slideSeconds);
};
