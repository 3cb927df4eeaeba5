/*
 * Wraps a BASS channel with the state needed to stop it and build it again later. The setters
 * limit a value, store it in the record and pass it to BASS through applyAttribute, so that
 * resumeGroup can replay it on a new handle. suspendGroup saves position and play state before
 * stopping; resumeGroup reacquires, restores and then plays. positionFraction doubles as a flag: a
 * negative value means there is nothing to resume.
 */
#include "engine/platform/SoundChannel_Wrapper.h"

#include <algorithm>

#include "engine/core/FatalError.h"
#include "engine/platform/AudioGroup.h"
#include "engine/platform/AudioResource.h"
#include "engine/platform/VekAudio.h"
#include "host/audio/Bass.h"

SoundChannel_Wrapper::SoundChannel_Wrapper(AudioResource* resource) : resource(resource) {}

void SoundChannel_Wrapper::channelAcquire() {
    if (resource->kind == AudioResource::kSample) {
        resource->load();
        hChannel = host::BASS_SampleGetChannel(resource->pHandle, 0);
    } else if (resource->kind == AudioResource::kStream) {
        resource->load();
        // A stream handle is itself the playable channel, whereas a sample hands one out on
        // request.
        hChannel = resource->pHandle;
    }
}

void SoundChannel_Wrapper::applyAttribute(std::uint32_t attribute, float value, float slideSeconds) {
    if (slideSeconds == 0.0f) {
        host::BASS_ChannelSetAttribute(hChannel, attribute, value);
    }
    // Runs even after an immediate set: a slide of 0 ms replaces one still in progress, which
    // would otherwise keep moving the value. A slide of 0.25 seconds is passed as 250 ms.
    host::BASS_ChannelSlideAttribute(hChannel, attribute, value, std::uint32_t(slideSeconds * 1000.0f));
}

void SoundChannel_Wrapper::channelSetFrequencyRatio(float ratio, float slideSeconds) {
    // The negated comparison catches NaN along with ratios of 100 and more.
    if (!(ratio < 100.0f)) {
        assertFailed(U"Assertion failed.", U"???", U"???", U"SoundChannel_Wrapper", 39, kAssertionTemplate);
    }
    frequencyRatio = ratio > 0.0f ? ratio : 0.0f;
    // BASS takes a rate in Hz, so the resource must have been loaded to know its own: ratio 0.5 on
    // a 44100 Hz sound gives 22050.
    applyAttribute(host::BASS_ATTRIB_FREQ, frequencyRatio * resource->nativeFrequency, slideSeconds);
}

void SoundChannel_Wrapper::channelSetVolume(float newVolume, float slideSeconds) {
    // The stored value is the target even while a slide is under way, so a later resume goes to
    // the final volume.
    volume = std::clamp(newVolume, 0.0f, 1.0f);
    applyAttribute(host::BASS_ATTRIB_VOL, volume, slideSeconds);
}

void SoundChannel_Wrapper::channelSetPan(float newPan, float slideSeconds) {
    VekAudio* audio = VekAudio::current();
    if (audio == nullptr || audio->bStereoPanning == 0) {
        return;
    }
    pan = std::clamp(newPan, -1.0f, 1.0f);
    applyAttribute(host::BASS_ATTRIB_PAN, pan, slideSeconds);
}

void SoundChannel_Wrapper::channelSetPositionFraction(float fraction) {
    if (fraction < 0.0f) {
        return;
    }
    const std::int64_t length = host::BASS_ChannelGetLength(hChannel, host::BASS_POS_BYTE);
    if (length <= 0) {
        return;
    }
    const float position = float(length) * fraction;
    host::BASS_ChannelSetPosition(hChannel, std::uint64_t(position), host::BASS_POS_BYTE);
}

float SoundChannel_Wrapper::channelGetPositionFraction() {
    const std::int64_t length = host::BASS_ChannelGetLength(hChannel, host::BASS_POS_BYTE);
    if (length <= 0) {
        return -1.0f;
    }
    const std::int64_t position = host::BASS_ChannelGetPosition(hChannel, host::BASS_POS_BYTE);
    if (position < 0) {
        return -1.0f;
    }
    return float(position) / float(length);
}

void SoundChannel_Wrapper::channelStop(float fadeSeconds) {
    if (fadeSeconds == 0.0f) {
        host::BASS_ChannelStop(hChannel);
    } else {
        // A fade to a negative volume: the channel stops when the fade ends.
        host::BASS_ChannelSlideAttribute(hChannel, host::BASS_ATTRIB_VOL, -0.001f,
                                         std::uint32_t(fadeSeconds * 1000.0f));
    }
    hChannel = 0;
    // A suspended record has no channel left to stop, so a stop cancels its resume instead:
    // resumeGroup skips a negative position.
    if (bSuspended != 0) {
        positionFraction = -1.0f;
        bWasPlaying = 0;
    }
}

void SoundChannel_Wrapper::suspendGroup(AudioGroup* group, float fadeSeconds) {
    for (ChildIterator it(group, 0); it.next();) {
        auto* record = static_cast<SoundChannel_Wrapper*>(it.current);
        record->positionFraction = record->channelGetPositionFraction();
        record->bWasPlaying = record->hChannel != 0 &&
                              host::BASS_ChannelIsActive(record->hChannel) == host::BASS_ACTIVE_PLAYING;
        record->channelStop(fadeSeconds);
        // Set after channelStop, which would otherwise take the record for one already suspended
        // and wipe the position just saved.
        record->bSuspended = 1;
    }
}

void SoundChannel_Wrapper::resumeGroup(AudioGroup* group, float slideSeconds) {
    for (ChildIterator it(group, 0); it.next();) {
        auto* record = static_cast<SoundChannel_Wrapper*>(it.current);
        record->bSuspended = 0;
        if (record->positionFraction < 0.0f) {
            continue;
        }
        record->channelAcquire();
        // The new channel has none of the earlier settings, so they are applied again, and the
        // position is set before playback starts.
        record->channelSetFrequencyRatio(record->frequencyRatio, 0.0f);
        record->channelSetVolume(record->volume, slideSeconds);
        record->channelSetPan(record->pan, 0.0f);
        record->channelSetPositionFraction(record->positionFraction);
        if (record->bWasPlaying != 0) {
            host::BASS_ChannelPlay(record->hChannel, false);
        }
    }
}
