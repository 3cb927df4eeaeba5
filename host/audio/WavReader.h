#pragma once

#include "host/audio/PcmSource.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>

namespace host {

// A WAV file that did not make sense: too short, a size that runs past the data, an impossible format.
class WavError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The format of a PCM WAV file and where its samples are. `data` points into the bytes that were parsed.
struct WavFormat {
    int formatTag = 0;       // 1 integer PCM, 3 float (an extensible file's sub-format)
    int channels = 0;
    int sampleRate = 0;
    int avgBytesPerSec = 0;
    int blockAlign = 0;
    int bitsPerSample = 0;
    const std::uint8_t* data = nullptr;
    std::size_t dataSize = 0;  // bytes of sample data
};

// Our own WAV reader. Every size and offset is checked against the bytes at hand; a bad file throws a
// WavError that says what is wrong, and nothing is read outside the bytes given.
class WavReader {
public:
    // A RIFF/WAVE file, chunk by chunk: "fmt " then "data", other chunks skipped. Integer PCM of 8, 16,
    // 24 or 32 bits or 32-bit float, 1 or 2 channels, in the plain or the extensible format chunk.
    static WavFormat parse(const std::uint8_t* bytes, std::size_t size);

    // The fixed 44-byte header the classic program writes and reads by offset: the tags are not looked
    // at, the fields are taken from their places, bits per sample is block align / channels × 8, and the
    // data starts at byte 44. Refuses a zero channel count, a block align that is not a whole number of
    // bytes per channel, a sample width other than 8 or 16 bits, and a data size beyond the file.
    static constexpr std::size_t fixedHeaderSize = 44;
    static WavFormat parseFixedHeader(const std::uint8_t* bytes, std::size_t size);

    // The samples as float frames (8-bit is unsigned, the others signed little-endian); a trailing
    // partial frame is dropped.
    static std::shared_ptr<PcmData> toPcm(const WavFormat& format);
};

}  // namespace host
