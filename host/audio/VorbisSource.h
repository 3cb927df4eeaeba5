#pragma once

#include "host/audio/MixerSource.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>

namespace host {

class SoundFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Ogg Vorbis decoded on demand by libvorbisfile from bytes in memory. The bytes are not copied: they
// must stay valid for the life of the source (a stream plays straight from its file in memory).
class VorbisSource : public MixerSource {
public:
    // Throws SoundFormatError when the bytes are not a Vorbis stream of 1 or 2 channels.
    VorbisSource(const std::uint8_t* bytes, std::size_t size);
    ~VorbisSource() override;
    VorbisSource(const VorbisSource&) = delete;
    VorbisSource& operator=(const VorbisSource&) = delete;

    int channels() const override;
    int sampleRate() const override;
    std::int64_t lengthFrames() const override;
    std::int64_t read(float* out, std::int64_t frames) override;
    bool seek(std::int64_t frame) override;

    static bool looksLikeOgg(const std::uint8_t* bytes, std::size_t size);

private:
    struct State;
    std::unique_ptr<State> state;
};

}  // namespace host
