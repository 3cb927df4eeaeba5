/*
 * Takes a channel record from the audio service, starts it at most once per allowed interval and
 * returns it if it was not started. bPlayed links play and the destructor: it decides whether the
 * record is stopped at the end. The time of the last play lives in the Sound, so all its channels
 * share one limit.
 */
#include "engine/platform/SoundChannel.h"

#include "engine/core/ClassInfo.h"
#include "engine/core/FatalError.h"
#include "engine/core/NameHash.h"
#include "engine/core/TimeKeeper.h"
#include "engine/core/Vek.h"
#include "engine/platform/Sound.h"
#include "engine/platform/SoundChannel_Wrapper.h"
#include "engine/platform/VekAudio.h"
#include "host/audio/Bass.h"

namespace {

double monotonicTime() {
    return vek->timeKeeper != nullptr ? vek->timeKeeper->getMonotonicTime() : 0.0;
}

}  // namespace

ClassInfo& SoundChannel::staticClassInfo() {
    static ClassInfo record(classNameHash(U"SoundChannel"), U"SoundChannel", &VekBase::staticClassInfo(),
                            sizeof(SoundChannel), nullptr);
    return record;
}

ClassInfo* SoundChannel::classInfo() const { return &staticClassInfo(); }

SoundChannel::SoundChannel(AudioResource* resource) : resource(resource), channel(this) {
    if (resource == nullptr) {
        assertFailed(U"Assertion failed.", U"???", U"???", U"SoundChannel", 12, kAssertionTemplate);
    }
    VekAudio* audio = VekAudio::current();
    // Without an audio service the reference stays null, and play and the destructor then leave
    // the sound alone.
    channel.assign(audio != nullptr ? audio->createChannel(resource) : nullptr);
}

SoundChannel::~SoundChannel() {
    // record() is asked again because the service may have pruned the record since construction.
    if (bPlayed == 0 && record() != nullptr) {
        record()->channelStop(0.0f);
    }
    channel.assign(nullptr);
}

// The cast relies on the constructor, which assigns nothing but createChannel's result or null.
SoundChannel_Wrapper* SoundChannel::record() const { return static_cast<SoundChannel_Wrapper*>(channel.get()); }

void SoundChannel::play() {
    SoundChannel_Wrapper* target = record();
    if (target == nullptr) {
        return;
    }
    // The rate limit belongs to sounds; streams are played by SoundStream::play.
    auto* sound = dynamic_cast<Sound*>(resource);
    const double now = monotonicTime();
    // With a last play at 10.0 and an interval of 0.5, a call at 10.25 returns and one at 10.5
    // plays. An early return leaves bPlayed at 0.
    if (sound != nullptr && now < sound->lastPlayTime + sound->minPlayInterval) {
        return;
    }
    // false continues from the current position instead of restarting.
    host::BASS_ChannelPlay(target->hChannel, false);
    if (sound != nullptr) {
        sound->lastPlayTime = now;
    }
    // From here on the destructor lets the channel sound to its end.
    bPlayed = 1;
}
