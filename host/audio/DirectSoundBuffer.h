#pragma once

#include "host/audio/DirectSoundDefs.h"

#include <atomic>
#include <memory>
#include <vector>

namespace host {

struct DirectSoundCore;

// A DirectSound-style sound buffer. A secondary buffer holds PCM bytes (written through Lock/Unlock)
// and plays them as one voice of the device's mixer, once or looping, with pan, volume and frequency
// when its capabilities allow them. Stop keeps the play position; playing again continues from it.
// A primary buffer only takes a format. Reference counted: Release() deletes it at zero.
class IDirectSoundBuffer {
public:
    std::uint32_t AddRef();
    std::uint32_t Release();

    HRESULT SetFormat(const WAVEFORMATEX* format);
    HRESULT GetFormat(WAVEFORMATEX* format) const;
    HRESULT Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2, DWORD* bytes2, DWORD flags);
    HRESULT Unlock(void* part1, DWORD bytes1, void* part2, DWORD bytes2);
    HRESULT Play(DWORD reserved, DWORD priority, DWORD flags);
    HRESULT Stop();
    HRESULT SetCurrentPosition(DWORD position);
    HRESULT GetCurrentPosition(DWORD* play, DWORD* write) const;
    HRESULT GetStatus(DWORD* status) const;
    HRESULT SetPan(std::int32_t pan);
    HRESULT GetPan(std::int32_t* pan) const;
    HRESULT SetVolume(std::int32_t volume);
    HRESULT GetVolume(std::int32_t* volume) const;
    HRESULT SetFrequency(DWORD frequency);
    HRESULT GetFrequency(DWORD* frequency) const;

    // Gain of a pan or volume in hundredths of a decibel, as the mixer's linear terms.
    static float panToMixer(std::int32_t pan);
    static float volumeToMixer(std::int32_t volume);

    struct Shared;

private:
    friend class IDirectSound;
    IDirectSoundBuffer(std::shared_ptr<DirectSoundCore> core, const DSBUFFERDESC& desc);
    ~IDirectSoundBuffer();
    bool isPrimary() const { return (flags & DSBCAPS_PRIMARYBUFFER) != 0; }

    std::shared_ptr<DirectSoundCore> core;
    std::atomic<std::uint32_t> references{1};
    DWORD flags = 0;
    WAVEFORMATEX format;
    std::shared_ptr<Shared> shared;  // the bytes the voice plays
    int voice = 0;
    std::vector<std::uint8_t> staging;  // what Lock hands out; Unlock copies it in
    bool locked = false;
    DWORD lockOffset = 0, lockBytes1 = 0, lockBytes2 = 0;
    std::int32_t pan = 0;
    std::int32_t volume = 0;
};

}  // namespace host
