/*
 * Implements the sound buffer as one voice of the device's mixer. The program writes PCM into a
 * staging copy between Lock and Unlock; Unlock copies it into bytes shared with a mixer source,
 * which turns them into float frames while the mixer renders. Playing state, looping and position
 * live in the mixer and are asked for there, while pan and volume are also kept here in their
 * original units. A primary buffer has no voice or bytes, so each method checks for it before
 * touching either.
 */
#include "host/audio/DirectSoundBuffer.h"

#include "host/audio/DirectSound.h"
#include "host/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace host {

// The bytes of a secondary buffer, read by the mixer thread and written by Unlock.
struct IDirectSoundBuffer::Shared {
    // Guards the contents of `bytes`. Their size and the fields below are set before the voice is
    // added and stay put, so they are read without it; lengthFrames() must not take it, as read()
    // calls it with the lock held.
    std::mutex lock;
    std::vector<std::uint8_t> bytes;
    int channels = 1;
    int bytesPerSample = 2;
    int rate = 22050;
};

namespace {

// Reads a buffer's PCM bytes as float frames.
class BufferSource : public MixerSource {
public:
    explicit BufferSource(std::shared_ptr<IDirectSoundBuffer::Shared> shared) : shared(std::move(shared)) {}

    int channels() const override { return shared->channels; }
    int sampleRate() const override { return shared->rate; }
    std::int64_t lengthFrames() const override {
        // Rounds down to whole frames: 10 bytes of 16-bit stereo are 10 / 4 = 2 frames.
        return std::int64_t(shared->bytes.size()) / (shared->channels * shared->bytesPerSample);
    }

    std::int64_t read(float* out, std::int64_t frames) override {
        std::lock_guard guard(shared->lock);
        // At the end this gives 0, which the mixer takes as the end of the sound or, for a looping
        // voice, as the cue to seek to 0 and read on.
        const std::int64_t count = std::clamp<std::int64_t>(lengthFrames() - cursor, 0, frames);
        const std::size_t samples = std::size_t(count * shared->channels);
        const std::uint8_t* p = shared->bytes.data() + std::size_t(cursor * shared->channels * shared->bytesPerSample);
        for (std::size_t i = 0; i < samples; ++i) {
            if (shared->bytesPerSample == 1) {
                // Unsigned samples centred on 128: 0 becomes -1, 128 becomes 0 and 255 becomes
                // 0.992.
                out[i] = (float(p[i]) - 128.0f) / 128.0f;
            } else {
                // Low byte first, and the cast through 16 bits restores the sign: 0x00 0xC0 is
                // 0xC000, or -16384, which becomes -0.5.
                out[i] = float(std::int16_t(std::uint16_t(p[2 * i] | (p[2 * i + 1] << 8)))) / 32768.0f;
            }
        }
        cursor += count;
        return count;
    }

    bool seek(std::int64_t frame) override {
        if (frame < 0 || frame > lengthFrames()) return false;
        cursor = frame;
        return true;
    }

private:
    std::shared_ptr<IDirectSoundBuffer::Shared> shared;
    std::int64_t cursor = 0;
};

}  // namespace

// A secondary buffer needs a non-null lpwfxFormat of 8 or 16 bits; the mixer's addVoice throws
// unless it has one or two channels and a positive rate.
IDirectSoundBuffer::IDirectSoundBuffer(std::shared_ptr<DirectSoundCore> core, const DSBUFFERDESC& desc)
    : core(std::move(core)), flags(desc.dwFlags) {
    if (isPrimary()) {
        format = WAVEFORMATEX{WAVE_FORMAT_PCM, 2, 22050, 22050 * 4, 4, 16, 0};
        return;
    }
    format = *desc.lpwfxFormat;
    format.cbSize = 0;
    shared = std::make_shared<Shared>();
    shared->channels = format.nChannels;
    shared->bytesPerSample = format.wBitsPerSample / 8;
    shared->rate = int(format.nSamplesPerSec);
    // The size is kept to whole frames; the remainder of an odd size is never heard.
    shared->bytes.assign(desc.dwBufferBytes, format.wBitsPerSample == 8 ? 0x80 : 0x00);
    // `this->` matters: the parameter of the same name was moved from and is empty. The voice
    // starts out stopped.
    voice = this->core->mixer->addVoice(std::make_unique<BufferSource>(shared), directSoundGroup, false);
}

// The members outlive this body, so the mixer is still there to drop the voice. A primary buffer's
// voice stays 0.
IDirectSoundBuffer::~IDirectSoundBuffer() {
    if (voice) core->mixer->removeVoice(voice);
}

std::uint32_t IDirectSoundBuffer::AddRef() { return ++references; }

std::uint32_t IDirectSoundBuffer::Release() {
    // Kept in a local because no member may be read after the delete.
    const std::uint32_t left = --references;
    if (left == 0) delete this;
    return left;
}

HRESULT IDirectSoundBuffer::SetFormat(const WAVEFORMATEX* f) {
    if (!isPrimary()) return DSERR_INVALIDCALL;
    if (!f) return DSERR_INVALIDPARAM;
    // The block size must agree with the other fields: 16-bit stereo needs 2 * 16 / 8 = 4.
    // nAvgBytesPerSec is not checked.
    const bool pcm = f->wFormatTag == WAVE_FORMAT_PCM && (f->nChannels == 1 || f->nChannels == 2) &&
                     (f->wBitsPerSample == 8 || f->wBitsPerSample == 16) &&
                     f->nBlockAlign == f->nChannels * f->wBitsPerSample / 8 &&
                     f->nSamplesPerSec >= DSBFREQUENCY_MIN && f->nSamplesPerSec <= DSBFREQUENCY_MAX;
    if (!pcm) return DSERR_BADFORMAT;
    // The mixer keeps its own float rate; the output format only says what the program asked for.
    format = *f;
    format.cbSize = 0;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::GetFormat(WAVEFORMATEX* f) const {
    if (!f) return DSERR_INVALIDPARAM;
    *f = format;
    return DS_OK;
}

// Hands out pointers into `staging`, so the mixer goes on playing the old bytes until Unlock. One
// lock at a time: a second is refused.
HRESULT IDirectSoundBuffer::Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2, DWORD* bytes2,
                                 DWORD lockFlags) {
    if (isPrimary()) return DSERR_INVALIDCALL;
    if (!part1 || !bytes1) return DSERR_INVALIDPARAM;
    if (locked) return DSERR_INVALIDCALL;
    const DWORD size = DWORD(shared->bytes.size());
    // Asked before shared->lock is taken. The mixer holds its own lock when read() takes that one,
    // so calling it in the opposite order could deadlock.
    if (lockFlags & DSBLOCK_FROMWRITECURSOR) GetCurrentPosition(nullptr, &offset);
    if (lockFlags & DSBLOCK_ENTIREBUFFER) {
        offset = 0;
        bytes = size;
    }
    if (offset >= size || bytes == 0 || bytes > size) return DSERR_INVALIDPARAM;
    {
        // The whole buffer is copied so that bytes the caller leaves alone go back unchanged.
        std::lock_guard guard(shared->lock);
        staging = shared->bytes;
    }
    // A region that runs past the end continues at the start of the buffer.
    lockOffset = offset;
    // With 1000 bytes, offset 900 and 300 requested, the first part is 100 bytes and the second
    // 200.
    lockBytes1 = std::min(bytes, size - offset);
    lockBytes2 = bytes - lockBytes1;
    if (lockBytes2 && (!part2 || !bytes2)) return DSERR_INVALIDPARAM;
    *part1 = staging.data() + offset;
    *bytes1 = lockBytes1;
    if (part2) *part2 = lockBytes2 ? staging.data() : nullptr;
    if (bytes2) *bytes2 = lockBytes2;
    locked = true;
    return DS_OK;
}

// Takes back the pointers Lock gave, with sizes no larger than it gave. Bytes past the given sizes
// are dropped, and a refused call leaves the buffer locked.
HRESULT IDirectSoundBuffer::Unlock(void* part1, DWORD bytes1, void* part2, DWORD bytes2) {
    if (isPrimary() || !locked) return DSERR_INVALIDCALL;
    if (part1 != staging.data() + lockOffset || bytes1 > lockBytes1 || bytes2 > lockBytes2 ||
        (bytes2 && part2 != staging.data()))
        return DSERR_INVALIDPARAM;
    {
        // Both parts go in under one lock, so a read never falls between them.
        std::lock_guard guard(shared->lock);
        std::memcpy(shared->bytes.data() + lockOffset, staging.data() + lockOffset, bytes1);
        std::memcpy(shared->bytes.data(), staging.data(), bytes2);
    }
    locked = false;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::Play(DWORD reserved, DWORD priority, DWORD playFlags) {
    if (reserved != 0) return DSERR_INVALIDPARAM;
    if (isPrimary()) return DS_OK;
    // Set first so the voice never starts with an old loop flag. On a voice already playing,
    // play() does nothing and only the looping changes.
    core->mixer->setLoop(voice, (playFlags & DSBPLAY_LOOPING) != 0);
    core->mixer->play(voice);
    return DS_OK;
}

HRESULT IDirectSoundBuffer::Stop() {
    if (!isPrimary()) core->mixer->stop(voice);
    return DS_OK;
}

HRESULT IDirectSoundBuffer::SetCurrentPosition(DWORD position) {
    if (isPrimary()) return DSERR_INVALIDCALL;
    if (position >= shared->bytes.size()) return DSERR_INVALIDPARAM;
    // Rounds down to a frame: byte 10 with 4-byte frames is frame 2, reported back as byte 8.
    core->mixer->setPosition(voice, std::int64_t(position / DWORD(format.nBlockAlign)));
    return DS_OK;
}

HRESULT IDirectSoundBuffer::GetCurrentPosition(DWORD* play, DWORD* write) const {
    if (isPrimary()) return DSERR_INVALIDCALL;
    std::int64_t frame = core->mixer->position(voice);
    if (frame >= core->mixer->lengthFrames(voice)) frame = 0;  // a finished buffer stands at its start
    const DWORD at = DWORD(frame) * format.nBlockAlign;
    if (play) *play = at;
    if (write) *write = at;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::GetStatus(DWORD* status) const {
    if (!status) return DSERR_INVALIDPARAM;
    *status = 0;
    if (!isPrimary() && core->mixer->isPlaying(voice))
        *status = DSBSTATUS_PLAYING | (core->mixer->loops(voice) ? DSBSTATUS_LOOPING : 0);
    return DS_OK;
}

// The mixer's far-side gain is 1 - |pan|, so the result is 1 minus the wanted gain, signed by
// side. For 2000 (20 dB) the gain is 10^-1 = 0.1 and the result 0.9; at either limit the far side
// is fully silent.
float IDirectSoundBuffer::panToMixer(std::int32_t value) {
    // The far side is attenuated by |pan| hundredths of a decibel; the mixer lowers the far side by
    // its pan's size, linearly.
    if (value == 0) return 0.0f;
    const float far = value <= DSBPAN_LEFT || value >= DSBPAN_RIGHT ? 0.0f : std::pow(10.0f, -float(std::abs(value)) / 2000.0f);
    return value < 0 ? far - 1.0f : 1.0f - far;
}

float IDirectSoundBuffer::volumeToMixer(std::int32_t value) {
    if (value <= DSBVOLUME_MIN) return 0.0f;  // the minimum is silence
    // Hundredths of a decibel to amplitude, 10^(dB / 20): -2000 gives 0.1 and 0 gives 1.
    return std::pow(10.0f, float(value) / 2000.0f);
}

HRESULT IDirectSoundBuffer::SetPan(std::int32_t value) {
    if (isPrimary() || !(flags & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
    if (value < DSBPAN_LEFT || value > DSBPAN_RIGHT) return DSERR_INVALIDPARAM;
    // Kept in the caller's units, so GetPan returns the exact number and not one converted back
    // from the mixer's linear term.
    pan = value;
    core->mixer->setAttribute(voice, Mixer::Attribute::Pan, panToMixer(value));
    return DS_OK;
}

HRESULT IDirectSoundBuffer::GetPan(std::int32_t* value) const {
    if (isPrimary() || !(flags & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
    if (!value) return DSERR_INVALIDPARAM;
    *value = pan;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::SetVolume(std::int32_t value) {
    if (isPrimary() || !(flags & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
    if (value < DSBVOLUME_MIN || value > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
    volume = value;
    core->mixer->setAttribute(voice, Mixer::Attribute::Volume, volumeToMixer(value));
    return DS_OK;
}

HRESULT IDirectSoundBuffer::GetVolume(std::int32_t* value) const {
    if (isPrimary() || !(flags & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
    if (!value) return DSERR_INVALIDPARAM;
    *value = volume;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::SetFrequency(DWORD value) {
    if (isPrimary() || !(flags & DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
    if (value != DSBFREQUENCY_ORIGINAL && (value < DSBFREQUENCY_MIN || value > DSBFREQUENCY_MAX))
        return DSERR_INVALIDPARAM;
    // DSBFREQUENCY_ORIGINAL is 0, which the mixer takes as the source's own rate.
    core->mixer->setAttribute(voice, Mixer::Attribute::Frequency, float(value));
    return DS_OK;
}

HRESULT IDirectSoundBuffer::GetFrequency(DWORD* value) const {
    if (isPrimary() || !(flags & DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
    if (!value) return DSERR_INVALIDPARAM;
    *value = DWORD(core->mixer->attribute(voice, Mixer::Attribute::Frequency));
    return DS_OK;
}

}  // namespace host
