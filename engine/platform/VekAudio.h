#pragma once
// The engine's audio service on the BASS-style calls of host/audio: it reads
// its settings, lists the output devices and starts the first that works
// (falling back to the silent device), keeps the channel records of playing
// sounds (list 0) and streams (list 1) in groups, prunes finished ones every
// frame, and silences, suspends and resumes audio with the presentation level.

#include <cstdint>
#include <functional>

#include "engine/core/BasicLink.h"
#include "engine/core/VString.h"
#include "host/win32/Win32Types.h"

class AudioGroup;
class AudioResource;
class ClassInfo;
class SoundChannel_Wrapper;
class SoundStream;

class VekAudio {
public:
    // The start: settings, devices, groups and the log of what the device offers.
    explicit VekAudio(host::HWND window = nullptr);
    VekAudio(const VekAudio&) = delete;
    VekAudio& operator=(const VekAudio&) = delete;
    // Frees the device, then the groups and every channel record.
    virtual ~VekAudio();

    static ClassInfo& staticClassInfo();
    virtual ClassInfo* classInfo() const;

    // The audio service of the running engine (the most recent one constructed
    // and not yet destroyed); null when there is none.
    static VekAudio* current();

    // Once per frame: resumes suspended channels when asked, moves the output
    // on and prunes the records of channels that are gone.
    void update();
    // One step of the presentation level.
    void pauseAll(std::int32_t fromLevel, std::int32_t toLevel);
    // A new record for the resource in the current group of its kind; null
    // without audio.
    SoundChannel_Wrapper* createChannel(AudioResource* resource);
    // Switches the current music: the old one stops at once, the new one
    // starts (fading in from silence over fadeSeconds when that is not 0).
    void playMusic(SoundStream* stream, float fadeSeconds);
    // Fades the current music out over fadeSeconds (0: at once) and forgets it.
    void stopMusic(float fadeSeconds);

    AudioGroup* currentGroup(std::int32_t kind) const;
    void pushGroup(std::int32_t kind, const VString& name);

    // The name of a BASS error code; an unknown code is fatal.
    static VString bassErrorName(int code);
    // The same, but an unknown code is only described ("Unknown BASS error: ...")
    // where the caller has a way on (a device that fails is followed by the next).
    static VString bassErrorText(int code);

    std::int32_t frequency = 0;
    std::uint8_t bStereoPanning = 0;
    std::uint8_t bNoAudio = 0;
    BasicLink groups[2];
    std::uint8_t bResumeChannels = 0;
    float sampleVolume = 1.0f;
    float streamVolume = 1.0f;

    // The engine's bTickWhilePaused setting, read at each presentation step;
    // the engine points it at its setting. Until then the setting's default.
    std::function<bool()> tickWhilePaused = [] { return true; };
    host::HWND hWindowHandle = nullptr;

    // Bytes of loaded samples and of loaded stream files (for the memory log line).
    static std::int32_t soundBytes;
    static std::int32_t streamBytes;

private:
    void readSettings();
    std::int32_t listDevices();
    void initialiseDevice(std::int32_t deviceCount);
    void logAudioInfo();
};
