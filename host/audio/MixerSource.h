#pragma once

#include <cstdint>

namespace host {

// Where a mixer voice takes its frames from: decoded PCM in memory, or a decoder reading a compressed
// file on demand. Frames are float, interleaved, one or two channels, read one after another; seek
// moves the read cursor. The mixer calls these on its own thread while holding its lock, so a source
// belongs to exactly one voice.
class MixerSource {
public:
    virtual ~MixerSource() = default;

    virtual int channels() const = 0;
    virtual int sampleRate() const = 0;
    virtual std::int64_t lengthFrames() const = 0;

    // Reads up to `frames` frames into `out` (frames × channels floats); returns how many were read,
    // 0 at the end.
    virtual std::int64_t read(float* out, std::int64_t frames) = 0;

    // Moves the cursor to `frame` (0 ≤ frame ≤ lengthFrames()); false when the source cannot go there.
    virtual bool seek(std::int64_t frame) = 0;
};

}  // namespace host
