/*
 * Creates the DirectSound-style object that ties a mixer to a real output and makes sound buffers
 * on it. DirectSoundCreate builds a shared core, opens the first device and wraps the core in a
 * reference-counted IDirectSound. A cooperative level must be set before buffers can be created,
 * and each buffer is handed the same core.
 */
#include "host/audio/DirectSound.h"

#include "host/audio/AudioBackend.h"
#include "host/audio/DirectSoundBuffer.h"
#include "host/audio/Mixer.h"
#include "host/audio/SdlAudioBackend.h"

#include <mutex>
#include <new>
#include <string>

namespace host {

namespace {

// Guards chosenBackend, and stays held while a device is listed and opened so the backend cannot
// be replaced midway.
std::mutex backendLock;
std::unique_ptr<AudioBackend> chosenBackend;

}  // namespace

// The output pulls from the mixer, so it is closed first, whatever the order of the members.
DirectSoundCore::~DirectSoundCore() { output.reset(); }

void setDirectSoundBackend(std::unique_ptr<AudioBackend> backend) {
    std::lock_guard guard(backendLock);
    chosenBackend = std::move(backend);
}

HRESULT DirectSoundCreate(const void* device, IDirectSound** ds, void* outer) {
    // Only the default device and no outer object are supported; `*ds` is nulled on failure when
    // possible.
    if (!ds || outer || device) {
        if (ds) *ds = nullptr;
        return DSERR_INVALIDPARAM;
    }
    *ds = nullptr;
    auto core = std::make_shared<DirectSoundCore>();
    core->mixer = std::make_unique<Mixer>(directSoundMixRate);
    {
        std::lock_guard guard(backendLock);
        if (!chosenBackend) chosenBackend = std::make_unique<SdlAudioBackend>();
        std::string error;
        if (chosenBackend->devices().empty()) {
            announceSoundOff("no sound driver was found");
            return DSERR_NODRIVER;
        }
        core->output = chosenBackend->open(0, *core->mixer, error);
        if (!core->output) {
            announceSoundOff(error);
            return DSERR_NODRIVER;
        }
    }
    *ds = new IDirectSound(std::move(core));
    return DS_OK;
}

IDirectSound::IDirectSound(std::shared_ptr<DirectSoundCore> core) : core(std::move(core)) {}

IDirectSound::~IDirectSound() = default;

std::uint32_t IDirectSound::AddRef() { return ++references; }

std::uint32_t IDirectSound::Release() {
    // The count is copied because `references` no longer exists after the delete.
    const std::uint32_t left = --references;
    if (left == 0) delete this;
    return left;
}

HRESULT IDirectSound::SetCooperativeLevel(HWND window, DWORD newLevel) {
    // The window is only checked for null; it is not stored.
    if (!window || newLevel < DSSCL_NORMAL || newLevel > DSSCL_WRITEPRIMARY) return DSERR_INVALIDPARAM;
    level = newLevel;
    return DS_OK;
}

HRESULT IDirectSound::CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** buffer, void* outer) {
    if (!buffer) return DSERR_INVALIDPARAM;
    *buffer = nullptr;
    if (!desc || outer) return DSERR_INVALIDPARAM;
    if (level == 0) return DSERR_PRIOLEVELNEEDED;  // a cooperative level comes first
    // Secondary buffers need an explicit size and PCM format. The block size must agree with the
    // rest: 16-bit stereo requires 2 * 16 / 8 = 4.
    if (!(desc->dwFlags & DSBCAPS_PRIMARYBUFFER)) {
        const WAVEFORMATEX* f = desc->lpwfxFormat;
        if (!f || desc->dwBufferBytes < DSBSIZE_MIN || desc->dwBufferBytes > DSBSIZE_MAX) return DSERR_INVALIDPARAM;
        const bool pcm = f->wFormatTag == WAVE_FORMAT_PCM && (f->nChannels == 1 || f->nChannels == 2) &&
                         (f->wBitsPerSample == 8 || f->wBitsPerSample == 16) &&
                         f->nBlockAlign == f->nChannels * f->wBitsPerSample / 8 &&
                         f->nSamplesPerSec >= DSBFREQUENCY_MIN && f->nSamplesPerSec <= DSBFREQUENCY_MAX;
        if (!pcm) return DSERR_BADFORMAT;
    } else if (desc->dwBufferBytes != 0 || desc->lpwfxFormat) {
        return DSERR_INVALIDPARAM;  // the primary buffer's size and format are the device's
    }
    // Turns an allocation failure into a result code, with `*buffer` still null.
    try {
        *buffer = new IDirectSoundBuffer(core, *desc);
    } catch (const std::bad_alloc&) {
        return DSERR_OUTOFMEMORY;
    }
    return DS_OK;
}

Mixer& IDirectSound::mixer() { return *core->mixer; }

}  // namespace host
