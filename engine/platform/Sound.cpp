/*
 * Decodes a sound file into one BASS sample and starts plays of it through short-lived channels.
 * pHandle is the state the methods share: 0 means not loaded, so load and free can be called
 * repeatedly. The byte total in VekAudio rises on load and falls by the same amount on free.
 */
#include "engine/platform/Sound.h"

#include "engine/core/FatalError.h"
#include "engine/core/Format.h"
#include "engine/core/Vek.h"
#include "engine/platform/FileManager.h"
#include "engine/platform/MemoryFile.h"
#include "engine/platform/SoundChannel.h"
#include "engine/platform/VekAudio.h"
#include "host/audio/Bass.h"

Sound::Sound(const VString& name, std::uint32_t flags, std::uint32_t savedMaxPlaybacks)
    : AudioResource(name, kSample, flags), savedMaxPlaybacks(savedMaxPlaybacks) {
    // In the other modes pHandle stays 0 until ensureLoaded or play calls load.
    if (vek->loadMode != 0) {
        vek->fileManager->verify(name, true);
    } else {
        load();
    }
}

// Virtual calls in a destructor do not reach derived classes; the qualified name makes that plain.
Sound::~Sound() { Sound::free(); }

void Sound::ensureLoaded() { load(); }

void Sound::load() {
    if (audioOff() || pHandle != 0) {
        return;
    }
    std::unique_ptr<MemoryFile> file;
    {
        DiskOnlyAsMade scope(*this);
        file = std::make_unique<MemoryFile>(name, MemoryFile::kOverride);
    }
    // Bit 0 of flags selects looping: the product is the loop flag or 0.
    const std::uint32_t bassFlags = (flags & 1) * host::BASS_SAMPLE_LOOP;
    // The first argument says the data is in memory, so the pointer is the file's bytes and not a
    // path. The sample holds decoded data, so the file block can go when this method returns.
    pHandle = host::BASS_SampleLoad(true, file->block.pData, 0, std::uint32_t(file->block.size), savedMaxPlaybacks,
                                    bassFlags | host::BASS_SAMPLE_OVER_POS | host::BASS_SAMPLE_VAM);
    if (pHandle == 0) {
        // The check's own text names only this source file: say which sound was refused.
        Vek::log(format(U"The sound file ^ could not be decoded.", name));
        assertFailed(VekAudio::bassErrorName(host::BASS_ErrorGetCode()).c_str(),
                     U"pHandle = BASS_SampleLoad( true, f.block.pData, 0, f.block.size, savedMaxPlaybacks, bassFlags | "
                     U"BASS_SAMPLE_OVER_POS | BASS_SAMPLE_VAM)",
                     U"???", U"Sound", 111, kAssertionTemplate);
    }
    info = host::BASS_SAMPLE{};
    if (!host::BASS_SampleGetInfo(pHandle, &info)) {
        assertFailed(VekAudio::bassErrorName(host::BASS_ErrorGetCode()).c_str(), U"BASS_SampleGetInfo(pHandle, &info)",
                     U"???", U"Sound", 115, kAssertionTemplate);
    }
    nativeFrequency = float(info.freq);
    // free subtracts info.length again, so info must not change while the sample is loaded.
    VekAudio::soundBytes += std::int32_t(info.length);
}

void Sound::free() {
    if (pHandle == 0) {
        return;
    }
    VekAudio::soundBytes -= std::int32_t(info.length);
    host::BASS_SampleFree(pHandle);
    pHandle = 0;
}

void Sound::play() {
    load();
    // The channel object dies when this method returns. A started play goes on without it; one
    // held back by the rate limit is stopped by its destructor.
    SoundChannel channel(this);
    channel.play();
}
