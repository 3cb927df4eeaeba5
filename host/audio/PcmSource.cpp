#include "host/audio/PcmSource.h"

#include <algorithm>
#include <stdexcept>

namespace host {

namespace {

// About a minute and a half at 44.1 kHz: longer than any effect, 32 MB in stereo.
constexpr std::int64_t kMaxReservedFrames = std::int64_t(1) << 22;

}  // namespace

PcmSource::PcmSource(std::shared_ptr<const PcmData> data) : data(std::move(data)) {
    if (!this->data || this->data->channels < 1 || this->data->channels > 2 || this->data->sampleRate <= 0)
        throw std::invalid_argument("PcmSource: PCM data needs 1 or 2 channels and a positive sample rate");
}

int PcmSource::channels() const { return data->channels; }

int PcmSource::sampleRate() const { return data->sampleRate; }

std::int64_t PcmSource::lengthFrames() const { return data->frames(); }

std::int64_t PcmSource::read(float* out, std::int64_t frames) {
    const std::int64_t count = std::clamp<std::int64_t>(lengthFrames() - cursor, 0, std::max<std::int64_t>(frames, 0));
    const float* from = data->samples.data() + cursor * data->channels;
    std::copy(from, from + count * data->channels, out);
    cursor += count;
    return count;
}

bool PcmSource::seek(std::int64_t frame) {
    if (frame < 0 || frame > lengthFrames()) return false;
    cursor = frame;
    return true;
}

std::shared_ptr<PcmData> PcmSource::decodeAll(MixerSource& source) {
    auto pcm = std::make_shared<PcmData>();
    pcm->channels = source.channels();
    pcm->sampleRate = source.sampleRate();
    if (!source.seek(0)) throw std::runtime_error("cannot rewind the sound data");
    // The declared length comes from the file itself (an Ogg stream's last granule position), so a
    // damaged file may declare years of sound: reserve for at most a sane amount and let the vector
    // grow past it only as frames really arrive.
    const std::int64_t expected = std::min(source.lengthFrames(), kMaxReservedFrames);
    if (expected > 0) pcm->samples.reserve(std::size_t(expected) * std::size_t(pcm->channels));
    std::vector<float> block(4096 * std::size_t(pcm->channels));
    for (;;) {
        const std::int64_t got = source.read(block.data(), 4096);
        if (got <= 0) break;
        pcm->samples.insert(pcm->samples.end(), block.begin(), block.begin() + got * pcm->channels);
    }
    return pcm;
}

}  // namespace host
