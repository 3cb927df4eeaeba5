#pragma once

#include "host/audio/MixerSource.h"

#include <memory>
#include <vector>

namespace host {

// Decoded sound in memory: float frames, interleaved. Shared by every voice that plays the same sample.
struct PcmData {
    int channels = 1;
    int sampleRate = 44100;
    std::vector<float> samples;

    std::int64_t frames() const { return channels > 0 ? std::int64_t(samples.size()) / channels : 0; }
};

// A voice's own cursor over shared PCM data.
class PcmSource : public MixerSource {
public:
    explicit PcmSource(std::shared_ptr<const PcmData> data);

    int channels() const override;
    int sampleRate() const override;
    std::int64_t lengthFrames() const override;
    std::int64_t read(float* out, std::int64_t frames) override;
    bool seek(std::int64_t frame) override;

    // Reads a whole source from its start into memory (the decoders stream; samples are kept decoded).
    static std::shared_ptr<PcmData> decodeAll(MixerSource& source);

private:
    std::shared_ptr<const PcmData> data;
    std::int64_t cursor = 0;
};

}  // namespace host
