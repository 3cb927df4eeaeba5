#pragma once
// What sounds and music streams share: the BASS-style handle of their data, its
// rate, and the kind that picks the audio service's channel list (0 sample,
// 1 stream). The data is unloaded when the device goes away (presentation step
// 2 -> 1) and when the resource manager purges a resource that is not playing.

#include <cstdint>

#include "engine/core/VString.h"
#include "engine/platform/Resource.h"

class FileManager;
class SoundChannel_Wrapper;

class AudioResource : public Resource {
public:
    static constexpr std::int32_t kSample = 0;
    static constexpr std::int32_t kStream = 1;

    AudioResource(const VString& name, std::int32_t kind, std::uint32_t flags);

    // Releases the data (the handle becomes 0).
    virtual void free() = 0;
    // Loads the data unless it is loaded or the service has no audio.
    virtual void load() = 0;

    // The channel record playing this resource in the active AudioGroup of its kind; null if none.
    SoundChannel_Wrapper* findChannel();

    void presentationChanged(std::int32_t fromLevel, std::int32_t toLevel) override;
    void purge() override;

protected:
    // Sets the file manager's diskOnly to the resource's for a read, and puts it back.
    class DiskOnlyAsMade {
    public:
        explicit DiskOnlyAsMade(const AudioResource& resource);
        ~DiskOnlyAsMade();
        DiskOnlyAsMade(const DiskOnlyAsMade&) = delete;
        DiskOnlyAsMade& operator=(const DiskOnlyAsMade&) = delete;

    private:
        FileManager* manager;
        std::uint8_t saved;
    };
    // No audio service, or one without audio: nothing is loaded or played.
    static bool audioOff();

public:
    float nativeFrequency = 0.0f;
    std::int32_t kind = 0;
    std::uint32_t pHandle = 0;
    VString name;
    std::uint32_t flags = 0;
    // The file manager's diskOnly when the resource was made: its file is read the same way later.
    std::uint8_t diskOnly = 0;
};
