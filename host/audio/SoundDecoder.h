#pragma once

#include "host/audio/MixerSource.h"
#include "host/audio/PcmSource.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace host {

// Picks the decoder for a sound file in memory by its first bytes: Ogg Vorbis or RIFF WAV. Anything
// else, or a damaged file, throws (SoundFormatError or WavError, both std::runtime_error).
class SoundDecoder {
public:
    // A source that reads the bytes while it plays; they must outlive it.
    static std::unique_ptr<MixerSource> open(const std::uint8_t* bytes, std::size_t size);
    // The whole file decoded now; the bytes may go afterwards.
    static std::shared_ptr<PcmData> decode(const std::uint8_t* bytes, std::size_t size);
};

}  // namespace host
