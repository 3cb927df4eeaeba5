// The software mixer's cost: 32 voices playing at once (looping mono and
// stereo samples at the game's rates, some resampled, one in eight panned or
// sliding), rendered in blocks of 512 frames at 44.1 kHz as the output thread
// asks for them. The counter core_percent is the share of one core the mixer
// takes to keep up: time per block over the block's length. A bare loop that
// adds 32 sample buffers into the block is the floor to compare with.
//
//   bench_mixer --benchmark_counters_tabular=true

#include "host/audio/Mixer.h"
#include "host/audio/PcmSource.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kBlock = 512;
constexpr int kVoices = 32;

std::shared_ptr<const host::PcmData> tone(int channels, int rate, int frames, float pitch)
{
    auto data = std::make_shared<host::PcmData>();
    data->channels = channels;
    data->sampleRate = rate;
    data->samples.resize(static_cast<std::size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            data->samples[static_cast<std::size_t>(i) * channels + c] = 0.05f * std::sin(pitch * i + c);
    return data;
}

// Time per block over the block's length, in percent.
void reportCore(benchmark::State& state, double seconds)
{
    const double blockSeconds = static_cast<double>(kBlock) / kRate;
    state.counters["core_percent"] = seconds / static_cast<double>(state.iterations()) / blockSeconds * 100.0;
}

using Clock = std::chrono::steady_clock;

void BM_Mixer32Voices(benchmark::State& state)
{
    host::Mixer mixer(kRate);
    const auto mono = tone(1, 22050, 30000, 0.01f);
    const auto stereo = tone(2, 44100, 50000, 0.02f);
    const auto odd = tone(1, 11025, 7000, 0.03f);
    for (int i = 0; i < kVoices; ++i) {
        const auto& data = i % 3 == 0 ? stereo : i % 3 == 1 ? mono : odd;
        const int id = mixer.addVoice(std::make_unique<host::PcmSource>(data), i % 2, true);
        if (i % 8 == 3)
            mixer.setAttribute(id, host::Mixer::Attribute::Pan, -0.5f);
        if (i % 8 == 5)
            mixer.setAttribute(id, host::Mixer::Attribute::Frequency, 30000.0f);
        mixer.play(id);
        if (i % 8 == 7) // a slow fade, still running while measured
            mixer.slideAttribute(id, host::Mixer::Attribute::Volume, 0.2f, 600000);
    }
    std::vector<float> out(2 * kBlock);
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        mixer.render(out.data(), kBlock);
        seconds += std::chrono::duration<double>(Clock::now() - t0).count();
        benchmark::DoNotOptimize(out.data());
    }
    reportCore(state, seconds);
}

void BM_BareMixingLoop(benchmark::State& state)
{
    std::vector<std::vector<float>> voices(kVoices, std::vector<float>(2 * kBlock, 0.01f));
    std::vector<float> out(2 * kBlock);
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        std::fill(out.begin(), out.end(), 0.0f);
        for (const auto& v : voices)
            for (int i = 0; i < 2 * kBlock; ++i)
                out[i] += v[i] * 0.5f;
        benchmark::DoNotOptimize(out.data());
        seconds += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    reportCore(state, seconds);
}

} // namespace

BENCHMARK(BM_Mixer32Voices);
BENCHMARK(BM_BareMixingLoop);

BENCHMARK_MAIN();
