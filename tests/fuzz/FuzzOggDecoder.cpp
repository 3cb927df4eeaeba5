// Feeds arbitrary bytes to the host's sound decoder as a sound file in memory:
// as a source that plays, seeks and plays on (the way music streams), and
// decoded whole (the way effects load). Whatever libvorbisfile makes of a
// damaged stream, our side must end in a SoundFormatError or a short sound,
// never in a read outside the bytes or a crash. Leaks inside libvorbisfile
// itself are suppressed by name (tests/fuzz/leaks.supp).

#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "host/audio/SoundDecoder.h"

namespace {

// Enough frames to run through a damaged page or two, not a whole song.
constexpr std::int64_t kFramesToPlay = 1 << 15;

void play(host::MixerSource& source) {
    std::vector<float> buffer(4096 * 2);
    std::int64_t played = 0;
    while (played < kFramesToPlay) {
        const std::int64_t got = source.read(buffer.data(), 4096);
        if (got <= 0)
            break;
        played += got;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20))
        return 0;
    try {
        std::unique_ptr<host::MixerSource> source = host::SoundDecoder::open(data, size);
        play(*source);
        source->seek(source->lengthFrames() / 2);
        play(*source);
    } catch (const std::runtime_error&) {
    }
    try {
        host::SoundDecoder::decode(data, size);
    } catch (const std::runtime_error&) {
    }
    return 0;
}
