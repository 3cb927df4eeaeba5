#pragma once
// A sound effect: the whole file decoded into a BASS-style sample that plays on
// as many channels at once as it allows, the oldest play giving way at the cap.

#include <cstdint>

#include "engine/platform/AudioResource.h"
#include "host/audio/BassDefs.h"

class Sound : public AudioResource {
public:
    // Loads now in load mode 0; otherwise only checks that the file is there.
    Sound(const VString& name, std::uint32_t flags, std::uint32_t savedMaxPlaybacks);
    ~Sound() override;

    void ensureLoaded() override;
    void free() override;
    void load() override;

    // Plays the sound once, to its end (fire and forget).
    void play();

    double lastPlayTime = 0.0;
    double minPlayInterval = 0.0;
    host::BASS_SAMPLE info;
    std::uint32_t savedMaxPlaybacks = 0;
};
