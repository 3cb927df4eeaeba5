#pragma once

#include "host/audio/DirectSoundDefs.h"

#include "host/audio/AudioOutput.h"

#include <atomic>
#include <memory>

namespace host {

class AudioBackend;
class IDirectSoundBuffer;
class Mixer;

// What a sound device and its buffers share: the mixer and the output that plays it. Buffers keep it
// alive after the device object is released.
struct DirectSoundCore {
    std::unique_ptr<Mixer> mixer;
    std::unique_ptr<AudioOutput> output;
    ~DirectSoundCore();  // the output stops pulling before the mixer goes
};

// A DirectSound-style device: a face over one host mixer playing through the default output. Reference
// counted: Release() deletes it at zero.
class IDirectSound {
public:
    std::uint32_t AddRef();
    std::uint32_t Release();

    HRESULT SetCooperativeLevel(HWND window, DWORD level);
    // A primary buffer (DSBCAPS_PRIMARYBUFFER: only its format can be set) or a secondary buffer of
    // 8- or 16-bit PCM, one or two channels, that plays through the mixer.
    HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** buffer, void* outer);

    // The mixer behind the device (tests render it into memory).
    Mixer& mixer();

private:
    friend HRESULT DirectSoundCreate(const void* device, IDirectSound** ds, void* outer);
    explicit IDirectSound(std::shared_ptr<DirectSoundCore> core);
    ~IDirectSound();

    std::shared_ptr<DirectSoundCore> core;
    std::atomic<std::uint32_t> references{1};
    DWORD level = 0;
};

// Opens the default output (device must be null). Without one: DSERR_NODRIVER and *ds null.
HRESULT DirectSoundCreate(const void* device, IDirectSound** ds, void* outer);

// Where the device's output comes from (SDL2 unless replaced; tests install a scripted backend).
// Takes effect at the next DirectSoundCreate; null restores SDL2.
void setDirectSoundBackend(std::unique_ptr<AudioBackend> backend);

// The mixer's volume group of the buffers.
constexpr int directSoundGroup = 2;
// The rate the mixer runs at; buffers of other rates are resampled.
constexpr int directSoundMixRate = 44100;

}  // namespace host
