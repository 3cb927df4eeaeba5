#pragma once

#include "host/audio/MixerSource.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace host {

// The one software mixer of the host layer. It mixes every playing voice, in float, into interleaved
// stereo at the device rate. Each voice has a volume (0..1), a pan (−1 left .. 1 right), a playback
// frequency (0 = the source's own rate) and a linear slide of each of them over a time; a volume slide
// to a negative target stops the voice when it ends. Voices belong to a volume group (the global
// sample, stream and buffer volumes). The BASS-style calls and the DirectSound-style buffers are faces
// over this class.
//
// Locking: the output thread calls render(); every other call comes from the program's threads. One
// mutex guards all voice state, so each call is atomic with respect to a rendered block.
class Mixer {
public:
    enum class Attribute { Frequency = 0, Volume = 1, Pan = 2 };
    static constexpr int groupCount = 4;
    static constexpr int outputChannels = 2;

    explicit Mixer(int sampleRate);
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    int sampleRate() const { return rate; }

    // Voices. Ids are positive and never reused within one mixer. A new voice is stopped at frame 0
    // with volume 1, pan 0 and its source's frequency.
    int addVoice(std::unique_ptr<MixerSource> source, int group, bool loop);
    void removeVoice(int voice);
    bool hasVoice(int voice) const;

    // Starts (or continues) playback from the current position; a voice that ran to its end starts
    // again from frame 0.
    void play(int voice);
    // Stops playback and keeps the position.
    void stop(int voice);
    bool isPlaying(int voice) const;
    // Stopped, rewound, attributes back to their defaults and slides cancelled (a reused channel).
    void reset(int voice);
    void setLoop(int voice, bool loop);
    bool loops(int voice) const;

    std::int64_t lengthFrames(int voice) const;
    std::int64_t position(int voice) const;
    bool setPosition(int voice, std::int64_t frame);
    int channels(int voice) const;
    int nativeFrequency(int voice) const;
    // Order in which voices were last started: a smaller number started earlier.
    std::uint64_t startOrder(int voice) const;

    // Sets an attribute now; a running slide of it goes on from the new value. Frequency 0 means the
    // source's own rate; volume is clamped to 0..1 and pan to −1..1.
    void setAttribute(int voice, Attribute attribute, float value);
    // The current value; for Frequency the rate in use (the native one when it was set to 0).
    float attribute(int voice, Attribute attribute) const;
    // Moves the attribute linearly to `target` over `milliseconds` of played time, replacing a slide of
    // the same attribute. Time 0 sets the target at once.
    void slideAttribute(int voice, Attribute attribute, float target, std::uint32_t milliseconds);
    bool isSliding(int voice, Attribute attribute) const;

    void setGroupVolume(int group, float volume);
    float groupVolume(int group) const;

    // While not running, render() writes silence and no voice moves (the output is stopped).
    void setRunning(bool running);
    bool isRunning() const;

    // Mixes `frames` stereo frames into `out` (2 × frames floats, overwritten), clamped to −1..1.
    void render(float* out, int frames);

private:
    struct Voice;
    Voice& voiceRef(int voice) const;
    void renderVoice(Voice& v, float* out, int frames);
    void renderSteady(Voice& v, float* out, int frames, float groupGain, std::int64_t length);
    void renderGliding(Voice& v, float* out, int frames, float groupGain, std::int64_t length);
    int mixChunk(Voice& v, float* out, int n, std::int64_t length);
    bool fetchFrame(Voice& v, float* frame);
    void prime(Voice& v);
    void advanceSlides(Voice& v);
    void finish(Voice& v);
    double effectiveFrequency(const Voice& v) const;

    const int rate;
    mutable std::mutex lock;
    std::map<int, std::unique_ptr<Voice>> voices;
    std::array<float, groupCount> groupVolumes;
    int nextVoiceId = 1;
    std::uint64_t nextStartOrder = 1;
    bool running = true;
    // Scratch of renderSteady, kept to avoid allocating on the output thread.
    static constexpr int steadyChunk = 256;
    std::array<int, steadyChunk> steadyIndex{};
    std::array<float, steadyChunk> steadyFrac{};
    std::array<float, steadyChunk> steadyLeft{};   // gains per output frame
    std::array<float, steadyChunk> steadyRight{};
    std::vector<float> steadyFrames;
};

}  // namespace host
