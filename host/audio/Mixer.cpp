#include "host/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <emmintrin.h>
#include <stdexcept>

namespace host {

namespace {

constexpr std::int64_t blockFrames = 512;

struct Slide {
    bool active = false;
    float target = 0.0f;
    std::int64_t remaining = 0;  // output frames until the target is reached
};

// Positions whose step and start are whole multiples of 2^-phaseBits (the source rate a power-of-two
// share or multiple of the output's: 11025, 22050, 44100 or 88200 Hz at 44.1 kHz) add up exactly in
// double, so the frame loop's sums are the fixed-point ones below, and need not wait for each other.
constexpr int phaseBits = 20;
constexpr double phaseOne = double(std::int64_t(1) << phaseBits);

bool exactPhase(double step, double frac) {
    const double s = step * phaseOne, f = frac * phaseOne;
    return s == std::floor(s) && f == std::floor(f) && step < 4.0 && frac >= 0.0 && frac < 1.0;
}

// Balance law: the centre plays at full level on both sides; panning lowers the far side only.
void sideGains(float volume, float pan, float groupGain, float& left, float& right) {
    const float gain = std::clamp(volume, 0.0f, 1.0f) * groupGain;
    left = gain * std::min(1.0f, 1.0f - pan);
    right = gain * std::min(1.0f, 1.0f + pan);
}

// `moved` times what the frame loop does per source frame: ++pos, wrapped at the end of a loop.
void advancePosition(std::int64_t& pos, std::int64_t moved, std::int64_t length, bool loop) {
    if (!loop || length <= 0) {
        pos += moved;
    } else if (pos >= 0 && pos < length) {
        pos = (pos + moved) % length;
    } else {
        for (std::int64_t k = 0; k < moved; ++k)
            if (++pos >= length) pos -= length;
    }
}

}  // namespace

struct Mixer::Voice {
    std::unique_ptr<MixerSource> source;
    int channels = 1;  // the source's, asked once: it is read for every frame
    int group = 0;
    bool loop = false;
    bool playing = false;
    float volume = 1.0f;     // may go below 0 during a stopping fade; heard clamped to 0..1
    float pan = 0.0f;
    float frequency = 0.0f;  // 0: the source's own rate
    std::array<Slide, 3> slides;
    std::uint64_t startOrder = 0;

    // Read-ahead of the source and the two frames the resampler interpolates between.
    std::vector<float> block;
    std::int64_t blockPos = 0;
    std::int64_t blockLen = 0;
    bool primed = false;
    float cur[2] = {0.0f, 0.0f};
    float next[2] = {0.0f, 0.0f};
    bool curValid = false;
    bool nextValid = false;
    double frac = 0.0;
    std::int64_t pos = 0;  // source frame of `cur`: the position the faces report
};

Mixer::Mixer(int sampleRate) : rate(sampleRate > 0 ? sampleRate : 44100) { groupVolumes.fill(1.0f); }

Mixer::~Mixer() = default;

Mixer::Voice& Mixer::voiceRef(int voice) const {
    auto it = voices.find(voice);
    if (it == voices.end()) throw std::invalid_argument("Mixer: no voice " + std::to_string(voice));
    return *it->second;
}

int Mixer::addVoice(std::unique_ptr<MixerSource> source, int group, bool loop) {
    if (!source || source->channels() < 1 || source->channels() > 2 || source->sampleRate() <= 0)
        throw std::invalid_argument("Mixer: a voice needs a source of 1 or 2 channels with a positive rate");
    auto v = std::make_unique<Voice>();
    v->channels = source->channels();
    v->block.resize(std::size_t(blockFrames) * std::size_t(v->channels));
    v->source = std::move(source);
    v->group = std::clamp(group, 0, groupCount - 1);
    v->loop = loop;
    std::lock_guard guard(lock);
    const int id = nextVoiceId++;
    voices.emplace(id, std::move(v));
    return id;
}

void Mixer::removeVoice(int voice) {
    std::unique_ptr<Voice> doomed;
    {
        std::lock_guard guard(lock);
        auto it = voices.find(voice);
        if (it == voices.end()) return;
        doomed = std::move(it->second);
        voices.erase(it);
    }
    // The source (a decoder, perhaps) is destroyed outside the lock.
}

bool Mixer::hasVoice(int voice) const {
    std::lock_guard guard(lock);
    return voices.count(voice) != 0;
}

void Mixer::play(int voice) {
    std::lock_guard guard(lock);
    Voice& v = voiceRef(voice);
    if (v.playing) return;
    if (v.pos >= v.source->lengthFrames()) {
        v.pos = 0;
        v.primed = false;
    }
    v.playing = true;
    v.startOrder = nextStartOrder++;
}

void Mixer::stop(int voice) {
    std::lock_guard guard(lock);
    voiceRef(voice).playing = false;
}

bool Mixer::isPlaying(int voice) const {
    std::lock_guard guard(lock);
    return voiceRef(voice).playing;
}

void Mixer::reset(int voice) {
    std::lock_guard guard(lock);
    Voice& v = voiceRef(voice);
    v.playing = false;
    v.volume = 1.0f;
    v.pan = 0.0f;
    v.frequency = 0.0f;
    for (Slide& s : v.slides) s = Slide{};
    v.pos = 0;
    v.primed = false;
}

void Mixer::setLoop(int voice, bool loop) {
    std::lock_guard guard(lock);
    voiceRef(voice).loop = loop;
}

bool Mixer::loops(int voice) const {
    std::lock_guard guard(lock);
    return voiceRef(voice).loop;
}

std::int64_t Mixer::lengthFrames(int voice) const {
    std::lock_guard guard(lock);
    return voiceRef(voice).source->lengthFrames();
}

std::int64_t Mixer::position(int voice) const {
    std::lock_guard guard(lock);
    return voiceRef(voice).pos;
}

bool Mixer::setPosition(int voice, std::int64_t frame) {
    std::lock_guard guard(lock);
    Voice& v = voiceRef(voice);
    if (frame < 0 || frame > v.source->lengthFrames()) return false;
    v.pos = frame;
    v.primed = false;
    return true;
}

int Mixer::channels(int voice) const {
    std::lock_guard guard(lock);
    return voiceRef(voice).source->channels();
}

int Mixer::nativeFrequency(int voice) const {
    std::lock_guard guard(lock);
    return voiceRef(voice).source->sampleRate();
}

std::uint64_t Mixer::startOrder(int voice) const {
    std::lock_guard guard(lock);
    return voiceRef(voice).startOrder;
}

static float clampAttribute(Mixer::Attribute attribute, float value) {
    switch (attribute) {
    case Mixer::Attribute::Volume: return std::clamp(value, 0.0f, 1.0f);
    case Mixer::Attribute::Pan: return std::clamp(value, -1.0f, 1.0f);
    case Mixer::Attribute::Frequency: return std::max(value, 0.0f);
    }
    return value;
}

static float& attributeSlot(Mixer::Attribute attribute, float& frequency, float& volume, float& pan) {
    switch (attribute) {
    case Mixer::Attribute::Frequency: return frequency;
    case Mixer::Attribute::Volume: return volume;
    case Mixer::Attribute::Pan: return pan;
    }
    return volume;
}

void Mixer::setAttribute(int voice, Attribute attribute, float value) {
    if (!std::isfinite(value)) return;
    std::lock_guard guard(lock);
    Voice& v = voiceRef(voice);
    attributeSlot(attribute, v.frequency, v.volume, v.pan) = clampAttribute(attribute, value);
}

float Mixer::attribute(int voice, Attribute attribute) const {
    std::lock_guard guard(lock);
    Voice& v = voiceRef(voice);
    if (attribute == Attribute::Frequency) return float(effectiveFrequency(v));
    return clampAttribute(attribute, attributeSlot(attribute, v.frequency, v.volume, v.pan));
}

void Mixer::slideAttribute(int voice, Attribute attribute, float target, std::uint32_t milliseconds) {
    if (!std::isfinite(target)) return;
    std::lock_guard guard(lock);
    Voice& v = voiceRef(voice);
    Slide& slide = v.slides[std::size_t(attribute)];
    float& value = attributeSlot(attribute, v.frequency, v.volume, v.pan);
    // A negative volume target is kept as it is: reaching it stops the voice.
    if (attribute == Attribute::Volume) target = std::min(target, 1.0f);
    else target = clampAttribute(attribute, target);
    if (attribute == Attribute::Frequency) {
        // Slides run between real rates: 0 stands for the source's own rate at either end.
        if (target == 0.0f) target = float(v.source->sampleRate());
        value = float(effectiveFrequency(v));
    }
    const std::int64_t frames = std::int64_t(milliseconds) * rate / 1000;
    if (frames <= 0) {
        slide = Slide{};
        value = target;
        if (attribute == Attribute::Volume && target < 0.0f) {
            value = 0.0f;
            v.playing = false;
        }
        return;
    }
    slide.active = true;
    slide.target = target;
    slide.remaining = frames;
}

bool Mixer::isSliding(int voice, Attribute attribute) const {
    std::lock_guard guard(lock);
    return voiceRef(voice).slides[std::size_t(attribute)].active;
}

void Mixer::setGroupVolume(int group, float volume) {
    if (group < 0 || group >= groupCount || !std::isfinite(volume)) return;
    std::lock_guard guard(lock);
    groupVolumes[std::size_t(group)] = std::clamp(volume, 0.0f, 1.0f);
}

float Mixer::groupVolume(int group) const {
    if (group < 0 || group >= groupCount) return 0.0f;
    std::lock_guard guard(lock);
    return groupVolumes[std::size_t(group)];
}

void Mixer::setRunning(bool run) {
    std::lock_guard guard(lock);
    running = run;
}

bool Mixer::isRunning() const {
    std::lock_guard guard(lock);
    return running;
}

double Mixer::effectiveFrequency(const Voice& v) const {
    return v.frequency > 0.0f ? double(v.frequency) : double(v.source->sampleRate());
}

void Mixer::render(float* out, int frames) {
    if (frames <= 0) return;
    std::fill(out, out + std::size_t(frames) * outputChannels, 0.0f);
    std::lock_guard guard(lock);
    if (!running) return;
    for (auto& [id, v] : voices)
        if (v->playing) renderVoice(*v, out, frames);
    for (int i = 0; i < frames * outputChannels; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

bool Mixer::fetchFrame(Voice& v, float* frame) {
    if (v.blockPos >= v.blockLen) {
        std::int64_t got = v.source->read(v.block.data(), blockFrames);
        if (got <= 0 && v.loop && v.source->lengthFrames() > 0 && v.source->seek(0))
            got = v.source->read(v.block.data(), blockFrames);
        if (got <= 0) return false;
        v.blockLen = got;
        v.blockPos = 0;
    }
    const int ch = v.channels;
    const float* from = v.block.data() + v.blockPos * ch;
    frame[0] = from[0];
    frame[1] = ch > 1 ? from[1] : from[0];
    ++v.blockPos;
    return true;
}

void Mixer::prime(Voice& v) {
    v.blockPos = v.blockLen = 0;
    v.frac = 0.0;
    v.primed = true;
    v.curValid = v.source->seek(v.pos) && fetchFrame(v, v.cur);
    v.nextValid = v.curValid && fetchFrame(v, v.next);
    if (!v.nextValid) v.next[0] = v.next[1] = 0.0f;
}

void Mixer::finish(Voice& v) {
    v.playing = false;
    v.primed = false;
    v.pos = v.source->lengthFrames();
}

void Mixer::advanceSlides(Voice& v) {
    for (std::size_t a = 0; a < v.slides.size(); ++a) {
        Slide& slide = v.slides[a];
        if (!slide.active) continue;
        float& value = attributeSlot(Attribute(a), v.frequency, v.volume, v.pan);
        // Step towards the target by an even share of what is left, so a value set during the slide
        // still arrives on time.
        value += (slide.target - value) / float(slide.remaining);
        if (--slide.remaining > 0) continue;
        value = slide.target;
        slide.active = false;
        if (Attribute(a) == Attribute::Volume && slide.target < 0.0f) {
            value = 0.0f;
            v.playing = false;
        }
    }
}

void Mixer::renderVoice(Voice& v, float* out, int frames) {
    if (!v.primed) prime(v);
    const float groupGain = groupVolumes[std::size_t(v.group)];
    const std::int64_t length = v.source->lengthFrames();
    const double nativeRate = double(v.source->sampleRate());  // effectiveFrequency without a call per frame
    if (!v.slides[0].active && !v.slides[1].active && !v.slides[2].active) {
        renderSteady(v, out, frames, groupGain, length);
        return;
    }
    if (!v.slides[std::size_t(Attribute::Frequency)].active) {
        renderGliding(v, out, frames, groupGain, length);
        return;
    }
    for (int i = 0; i < frames; ++i) {
        if (!v.curValid) {
            finish(v);
            return;
        }
        advanceSlides(v);
        if (!v.playing) return;
        float left = 0.0f, right = 0.0f;
        sideGains(v.volume, v.pan, groupGain, left, right);
        const float f = float(v.frac);
        out[2 * i] += (v.cur[0] + (v.next[0] - v.cur[0]) * f) * left;
        out[2 * i + 1] += (v.cur[1] + (v.next[1] - v.cur[1]) * f) * right;

        v.frac += (v.frequency > 0.0f ? double(v.frequency) : nativeRate) / double(rate);
        while (v.frac >= 1.0) {
            v.frac -= 1.0;
            v.cur[0] = v.next[0];
            v.cur[1] = v.next[1];
            v.curValid = v.nextValid;
            if (++v.pos >= length && v.loop && length > 0) v.pos -= length;
            if (!v.curValid) {
                finish(v);
                return;
            }
            v.nextValid = fetchFrame(v, v.next);
            if (!v.nextValid) v.next[0] = v.next[1] = 0.0f;
        }
    }
}

// The loop above for a voice without slides, with the same arithmetic and so the same samples, in
// two passes: first the source frames the block consumes are read and the resampling position of
// every output frame is worked out (whole source frames to move on, and the fraction), then the
// frames are mixed without a branch. Gains and the step are the same for the whole block.
void Mixer::renderSteady(Voice& v, float* out, int frames, float groupGain, std::int64_t length) {
    float left = 0.0f, right = 0.0f;
    sideGains(v.volume, v.pan, groupGain, left, right);
    std::fill(steadyLeft.begin(), steadyLeft.end(), left);
    std::fill(steadyRight.begin(), steadyRight.end(), right);
    while (frames > 0) {
        const int n = std::min(frames, steadyChunk);
        if (mixChunk(v, out, n, length) < n || !v.playing) return;
        out += 2 * n;
        frames -= n;
    }
}

// A voice whose volume or pan slides and whose frequency does not: the slides step frame by frame
// into the gains of a chunk, and the chunk is mixed as a steady voice's. Where the voice ends inside
// the chunk, the slides are wound back to where the frame loop leaves them: one step per mixed frame.
void Mixer::renderGliding(Voice& v, float* out, int frames, float groupGain, std::int64_t length) {
    while (frames > 0) {
        const int n = std::min(frames, steadyChunk);
        const std::array<Slide, 3> slides = v.slides;
        const float volume = v.volume, pan = v.pan;
        int k = 0;
        for (; k < n; ++k) {
            advanceSlides(v);
            if (!v.playing) break;  // a fade to a negative volume ended: this frame is not played
            sideGains(v.volume, v.pan, groupGain, steadyLeft[std::size_t(k)], steadyRight[std::size_t(k)]);
        }
        const bool stopped = !v.playing;  // a fade to a negative volume ended at frame k
        if (k == 0) {
            if (!v.curValid) {  // the end of the sound comes first
                v.slides = slides, v.volume = volume, v.pan = pan;
                finish(v);
            }
            return;
        }
        v.playing = true;
        const int mixed = mixChunk(v, out, k, length);
        if (!v.playing) {  // came to the end of its sound
            v.slides = slides, v.volume = volume, v.pan = pan;
            for (int i = 0; i < mixed; ++i) advanceSlides(v);
            return;
        }
        if (stopped) {
            v.playing = false;
            return;
        }
        out += 2 * n;
        frames -= n;
    }
}

// Mixes `n` frames (at most steadyChunk) of a voice whose frequency stays put, with the gains of
// steadyLeft and steadyRight; returns the frames mixed, fewer than `n` when the voice came to its end
// (then finished).
int Mixer::mixChunk(Voice& v, float* out, int n, std::int64_t length) {
    if (!v.curValid) {
        finish(v);
        return 0;
    }
    const double step = effectiveFrequency(v) / double(rate);
    {
        // Pass 1: positions.
        int at = 0;  // source frames moved on so far (s[0] is the current frame)
        double frac = v.frac;
        if (exactPhase(step, frac)) {
            // Below 4 source frames per output frame, a chunk's phases fit 32 bits: lanes of their own.
            const std::int32_t by = std::int32_t(step * phaseOne);
            const std::int32_t start = std::int32_t(frac * phaseOne);
            const std::int32_t mask = (std::int32_t(1) << phaseBits) - 1;
            for (int i = 0; i < n; ++i) {
                const std::int32_t phase = start + i * by;
                steadyIndex[i] = phase >> phaseBits;
                steadyFrac[i] = float(phase & mask) * float(1.0 / phaseOne);  // exact, as is the double
            }
            const std::int32_t end = start + n * by;
            at = end >> phaseBits;
            frac = double(end & mask) / phaseOne;
        } else if (step < 2.0) {
            // At most two whole frames per output frame: 1 is taken off (or not) twice, without a
            // branch, the very subtractions the frame loop makes.
            const __m128d one = _mm_set_sd(1.0);
            __m128d x = _mm_set_sd(frac);
            const __m128d by = _mm_set_sd(step);
            for (int i = 0; i < n; ++i) {
                steadyIndex[i] = at;
                steadyFrac[i] = float(_mm_cvtsd_f64(x));
                x = _mm_add_sd(x, by);
                const __m128d first = _mm_cmpge_sd(x, one);
                x = _mm_sub_sd(x, _mm_and_pd(first, one));
                at += _mm_movemask_pd(first) & 1;
                if (step >= 1.0) {  // the same for the whole loop: a branch the processor predicts
                    const __m128d second = _mm_cmpge_sd(x, one);
                    x = _mm_sub_sd(x, _mm_and_pd(second, one));
                    at += _mm_movemask_pd(second) & 1;
                }
            }
            frac = _mm_cvtsd_f64(x);
        } else {
            // frac - floor(frac) is exactly what subtracting 1 as often gives.
            for (int i = 0; i < n; ++i) {
                steadyIndex[i] = at;
                steadyFrac[i] = float(frac);
                frac += step;
                const double whole = std::floor(frac);
                frac -= whole;
                at += int(whole);
            }
        }
        // Source frames s[0] .. s[at + 1], read in order as the frame loop reads them; a failed read
        // gives silence and ends the voice when it would become the current frame.
        const int needed = at + 2;
        if (int(steadyFrames.size()) < 2 * needed) steadyFrames.resize(std::size_t(2 * needed));
        float* s = steadyFrames.data();
        s[0] = v.cur[0], s[1] = v.cur[1], s[2] = v.next[0], s[3] = v.next[1];
        int valid = v.nextValid ? 2 : 1;  // s[0] .. s[valid - 1] are real frames
        int k = 2;
        while (k < needed && valid == k) {
            if (v.blockPos < v.blockLen) {
                // A run of frames straight from the read-ahead, as fetchFrame takes them one by one.
                const int run = int(std::min<std::int64_t>(needed - k, v.blockLen - v.blockPos));
                const float* from = v.block.data() + v.blockPos * v.channels;
                if (v.channels == 2) {
                    std::copy(from, from + 2 * run, s + 2 * k);
                } else {
                    for (int j = 0; j < run; ++j) s[2 * (k + j)] = s[2 * (k + j) + 1] = from[j];
                }
                v.blockPos += run;
                k += run;
                valid += run;
            } else if (fetchFrame(v, s + 2 * k)) {  // reads the next block (or wraps a loop)
                ++k;
                ++valid;
            } else {
                break;
            }
        }
        for (; k < needed; ++k) s[2 * k] = s[2 * k + 1] = 0.0f;
        // Output frames whose current source frame is real; the first that is not ends the voice.
        int mixed = n;
        if (steadyIndex[n - 1] >= valid)  // the indices never go down: only then is there one to find
            for (int i = 0; i < n; ++i)
                if (steadyIndex[i] >= valid) {
                    mixed = i;
                    break;
                }
        // Two output frames a step. A frame's current and next source frames lie side by side (left,
        // right, next left, next right), so one load takes both; the sums are the frame loop's, in
        // its order, lane by lane.
        int i = 0;
        for (; i + 2 <= mixed; i += 2) {
            const __m128 gains = _mm_setr_ps(steadyLeft[i], steadyRight[i], steadyLeft[i + 1], steadyRight[i + 1]);
            const __m128 a = _mm_loadu_ps(s + 2 * steadyIndex[i]);
            const __m128 b = _mm_loadu_ps(s + 2 * steadyIndex[i + 1]);
            const __m128 from = _mm_movelh_ps(a, b);
            const __m128 to = _mm_movehl_ps(b, a);
            const __m128 f = _mm_setr_ps(steadyFrac[i], steadyFrac[i], steadyFrac[i + 1], steadyFrac[i + 1]);
            const __m128 mix = _mm_mul_ps(_mm_add_ps(from, _mm_mul_ps(_mm_sub_ps(to, from), f)), gains);
            _mm_storeu_ps(out + 2 * i, _mm_add_ps(_mm_loadu_ps(out + 2 * i), mix));
        }
        for (; i < mixed; ++i) {
            const float* c = s + 2 * steadyIndex[i];
            const float f = steadyFrac[i];
            out[2 * i] += (c[0] + (c[2] - c[0]) * f) * steadyLeft[i];
            out[2 * i + 1] += (c[1] + (c[3] - c[1]) * f) * steadyRight[i];
        }
        // The voice's state as the frame loop leaves it.
        const int moved = mixed < n ? steadyIndex[mixed] : at;
        advancePosition(v.pos, moved, length, v.loop);
        if (mixed < n || moved >= valid) {
            finish(v);
            return mixed;
        }
        v.cur[0] = s[2 * moved], v.cur[1] = s[2 * moved + 1];
        v.next[0] = s[2 * moved + 2], v.next[1] = s[2 * moved + 3];
        v.curValid = true;
        v.nextValid = moved + 1 < valid;
        v.frac = frac;
        return n;
    }
}

}  // namespace host
