// Feeds arbitrary bytes to the host's WAV reader, both as a RIFF file read
// chunk by chunk and as the classic program's fixed 44-byte header, and
// converts what it accepts to samples. A damaged file must end in a WavError,
// never in a read outside the bytes or a crash.

#include <cstdint>
#include <exception>

#include "host/audio/WavReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 22))
        return 0;
    for (const bool fixed : {false, true}) {
        try {
            const host::WavFormat format =
                fixed ? host::WavReader::parseFixedHeader(data, size) : host::WavReader::parse(data, size);
            host::WavReader::toPcm(format);
        } catch (const host::WavError&) {
        }
    }
    return 0;
}
