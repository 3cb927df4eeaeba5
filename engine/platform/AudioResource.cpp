/*
 * Decides when loaded audio data is given up and finds the channel record that plays it; loading
 * and freeing themselves are left to the derived classes.
 */
#include "engine/platform/AudioResource.h"

#include "engine/core/Vek.h"
#include "engine/platform/AudioGroup.h"
#include "engine/platform/FileManager.h"
#include "engine/platform/SoundChannel_Wrapper.h"
#include "engine/platform/VekAudio.h"

AudioResource::AudioResource(const VString& name, std::int32_t kind, std::uint32_t flags)
    : kind(kind), name(name), flags(flags) {
    diskOnly = vek->fileManager != nullptr ? vek->fileManager->diskOnly : 0;
}

// manager is declared before saved in the class, so it is already set when the initializer of
// saved reads it.
AudioResource::DiskOnlyAsMade::DiskOnlyAsMade(const AudioResource& resource)
    : manager(vek->fileManager), saved(manager != nullptr ? manager->diskOnly : 0) {
    if (manager != nullptr) {
        manager->diskOnly = resource.diskOnly;
    }
}

AudioResource::DiskOnlyAsMade::~DiskOnlyAsMade() {
    if (manager != nullptr) {
        manager->diskOnly = saved;
    }
}

bool AudioResource::audioOff() {
    VekAudio* audio = VekAudio::current();
    return audio == nullptr || audio->bNoAudio != 0;
}

SoundChannel_Wrapper* AudioResource::findChannel() {
    VekAudio* audio = VekAudio::current();
    // kind selects the group list, so a value other than 0 or 1 has none to search.
    if (pHandle == 0 || audio == nullptr || kind < 0 || kind > 1) {
        return nullptr;
    }
    AudioGroup* group = audio->currentGroup(kind);
    if (group == nullptr) {
        return nullptr;
    }
    for (ChildIterator it(group, 0); it.next();) {
        auto* record = static_cast<SoundChannel_Wrapper*>(it.current);
        // A record whose hChannel is 0 does not count, even if it still names this resource.
        if (record->hChannel != 0 && record->resource == this) {
            return record;
        }
    }
    return nullptr;
}

void AudioResource::presentationChanged(std::int32_t fromLevel, std::int32_t toLevel) {
    VekBase::presentationChanged(fromLevel, toLevel);
    if (fromLevel == 2 && toLevel == 1) {
        free();
    }
}

void AudioResource::purge() {
    VekBase::purge();
    // Data that a live channel record still uses stays loaded.
    if (pHandle != 0 && findChannel() == nullptr) {
        free();
    }
}
