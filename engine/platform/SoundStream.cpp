/*
 * Manages one BASS stream that plays a file held in memory. load reads the file into sourceData
 * and creates the stream over those bytes, free releases both, and play either adjusts the channel
 * already there or asks VekAudio for a new record. pHandle is 0 while no stream exists, which
 * makes a repeated load a no-op and tells free and the destructor whether VekAudio::streamBytes
 * has to be reduced.
 */
#include "engine/platform/SoundStream.h"

#include <algorithm>

#include "engine/core/FatalError.h"
#include "engine/core/Format.h"
#include "engine/core/Vek.h"
#include "engine/platform/FileManager.h"
#include "engine/platform/SoundChannel_Wrapper.h"
#include "engine/platform/VekAudio.h"
#include "host/audio/Bass.h"

SoundStream::SoundStream(const VString& name, std::uint32_t flags)
    : AudioResource(name, kStream, flags), sourceData(name, MemoryFile::kDeferred | MemoryFile::kOverride) {
    if (vek->loadMode != 0) {
        vek->fileManager->verify(name, true);
    } else {
        load();
    }
}

SoundStream::~SoundStream() {
    if (pHandle != 0) {
        VekAudio::streamBytes -= sourceData.block.size;
        host::BASS_StreamFree(pHandle);
        pHandle = 0;
    }
}

void SoundStream::ensureLoaded() { load(); }

void SoundStream::load() {
    if (audioOff() || pHandle != 0) {
        return;
    }
    {
        DiskOnlyAsMade scope(*this);
        sourceData.load();
    }
    VekAudio::streamBytes += sourceData.block.size;
    // Bit 0 of flags selects looping: the product is BASS_SAMPLE_LOOP when it is set and 0
    // otherwise.
    const std::uint32_t bassFlags = (flags & 1) * host::BASS_SAMPLE_LOOP;
    // BASS reads from this memory as it plays instead of copying it, so the block must stay in
    // place until BASS_StreamFree.
    pHandle = host::BASS_StreamCreateFile(true, sourceData.block.pData, 0, std::uint64_t(sourceData.block.size),
                                          bassFlags);
    if (pHandle == 0) {
        // The check's own text names only this source file: say which sound was refused.
        Vek::log(format(U"The sound file ^ could not be decoded.", name));
        assertFailed(VekAudio::bassErrorName(host::BASS_ErrorGetCode()).c_str(),
                     U"pHandle = BASS_StreamCreateFile( true, sourceData.block.pData, 0, sourceData.block.size, "
                     U"bassFlags)",
                     U"???", U"SoundStream", 110, kAssertionTemplate);
    }
    if (!host::BASS_ChannelGetAttribute(pHandle, host::BASS_ATTRIB_FREQ, &nativeFrequency)) {
        assertFailed(VekAudio::bassErrorName(host::BASS_ErrorGetCode()).c_str(),
                     U"BASS_ChannelGetAttribute( pHandle, BASS_ATTRIB_FREQ, &nativeFrequency)", U"???",
                     U"SoundStream", 115, kAssertionTemplate);
    }
}

void SoundStream::free() {
    if (pHandle != 0) {
        VekAudio::streamBytes -= sourceData.block.size;
        host::BASS_StreamFree(pHandle);
        pHandle = 0;
    }
    // Only after the stream is freed, since BASS may still be decoding from these bytes.
    sourceData.unload();
}

void SoundStream::play(float volume) {
    ensureLoaded();
    SoundChannel_Wrapper* record = findChannel();
    if (record != nullptr) {
        const float v = std::clamp(volume, 0.0f, 1.0f);
        record->volume = v;
        host::BASS_ChannelSetAttribute(record->hChannel, host::BASS_ATTRIB_VOL, v);
        // The zero-length slide takes the place of a fade still running, such as one towards
        // silence.
        host::BASS_ChannelSlideAttribute(record->hChannel, host::BASS_ATTRIB_VOL, v, 0);
        return;
    }
    VekAudio* audio = VekAudio::current();
    record = audio != nullptr ? audio->createChannel(this) : nullptr;
    if (record == nullptr) {
        return;
    }
    // The handle is kept from one play to the next and the play call below does not restart it, so
    // the position is set back explicitly.
    record->channelSetPositionFraction(0.0f);
    record->channelSetVolume(volume, 0.0f);
    host::BASS_ChannelPlay(record->hChannel, false);
}
