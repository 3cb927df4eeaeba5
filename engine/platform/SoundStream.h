#pragma once
// Music: a BASS-style stream that decodes as it plays, straight from the whole
// compressed file held in memory for as long as the stream exists.

#include <cstdint>

#include "engine/platform/AudioResource.h"
#include "engine/platform/MemoryFile.h"

class SoundStream : public AudioResource {
public:
    // Loads now in load mode 0; otherwise only checks that the file is there.
    SoundStream(const VString& name, std::uint32_t flags);
    ~SoundStream() override;

    void ensureLoaded() override;
    // Frees the stream and the file's bytes (a later load reads the file again).
    void free() override;
    void load() override;

    // Makes the stream audible at the volume: a playing stream only changes its
    // volume (ending any fade), one without a channel starts from its beginning.
    void play(float volume);

    MemoryFile sourceData;
};
