/*
 * Supplies the parts from which sounds are built: sample sources, filters, envelopes and
 * operations on whole buffers. Sources and filters give one sample per call and carry state to the
 * next, so a voice needs its own objects, called in sample order. Envelopes depend only on their
 * arguments and can be evaluated at any time.
 */
#include "assets/Synth.h"

#include <algorithm>
#include <cmath>

namespace assets::synth {

int samples(double seconds) { return int(std::lround(seconds * kRate)); }

double midiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// A xorshift step. A state of zero would stay zero for good, which is why the constructor replaces
// a zero seed with 1.
float Noise::next() {
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    return float(int32_t(m_state) / 2147483648.0);
}

// Returns the value at the phase before the step, so the first sample is taken at phase 0.
// Removing the floor keeps the phase in one cycle, from 0 up to 1, whatever the frequency.
float Oscillator::next(double hz) {
    double p = m_phase;
    m_phase += hz / kRate;
    m_phase -= std::floor(m_phase);
    switch (m_shape) {
    case Shape::Sine:
        return float(std::sin(2 * kPi * p));
    case Shape::Square:
        return p < m_width ? 0.8f : -0.8f;
    case Shape::Saw:
        return float(2 * p - 1);
    case Shape::Triangle:
        return float(p < 0.5 ? 4 * p - 1 : 3 - 4 * p);
    }
    return 0;
}

float OnePole::lowPass(float x, double hz) {
    double a = 1 - std::exp(-2 * kPi * hz / kRate);
    m_state += float(a * (x - m_state));
    return m_state;
}

// Subtracts the low-passed signal, and so advances the same state as lowPass; one object can serve
// only one of the two filters.
float OnePole::highPass(float x, double hz) { return x - lowPass(x, hz); }

float BandPass::next(float x, double hz, double q) {
    // The frequency is capped at a sixth of the rate, 7350 Hz, where f reaches 2 * sin(pi / 6) =
    // 1.
    double f = 2 * std::sin(kPi * std::min(hz, kRate / 6.0) / kRate);
    double high = x - m_low - m_band / q;
    m_band += f * high;
    m_low += f * m_band;
    return float(m_band);
}

double decay(double t, double halfLife) { return std::pow(0.5, t / halfLife); }

double adsr(double t, double length, double attack, double decayTime, double sustain, double release) {
    if (t < 0 || t >= length + release)
        return 0;
    double level;
    if (t < attack)
        level = t / attack;
    else if (t < attack + decayTime)
        level = 1 - (1 - sustain) * (t - attack) / decayTime;
    else
        level = sustain;
    if (t > length) {
        // The release starts from the level reached when the note ends, so a short note does not
        // jump: length 0.05 with attack 0.1 releases from 0.5.
        double atEnd = length < attack ? length / attack : (length < attack + decayTime ? 1 - (1 - sustain) * (length - attack) / decayTime : sustain);
        level = atEnd * (1 - (t - length) / release);
    }
    return level;
}

void normalise(Buffer& b, double peak) {
    float top = 0;
    for (float s : b)
        top = std::max(top, std::fabs(s));
    if (top > 0)
        for (float& s : b)
            s = float(s * peak / top);
}

void finish(Buffer& b) {
    int fade = std::min<int>(samples(0.005), int(b.size() / 2));
    for (int i = 0; i < fade; ++i) {
        float k = float(i) / fade;
        b[i] *= k;
        b[b.size() - 1 - i] *= k;
    }
    // Comes after the fades, since they may have lowered the loudest sample.
    normalise(b, 0.891);
}

void mixInto(Buffer& dst, const Buffer& src, long offset, double gain, bool wrap) {
    if (!wrap && dst.size() < size_t(offset) + src.size())
        dst.resize(size_t(offset) + src.size(), 0.0f);
    long n = long(dst.size());
    for (size_t i = 0; i < src.size(); ++i) {
        long j = offset + long(i);
        if (wrap)
            j = ((j % n) + n) % n;
        dst[size_t(j)] += float(src[i] * gain);
    }
}

Buffer halveRate(const Buffer& in, bool circular) {
    const int taps = 31; // each side
    std::vector<double> kernel(2 * taps + 1);
    double sum = 0;
    for (int k = -taps; k <= taps; ++k) {
        double x = k * 0.5; // cut-off at the new Nyquist frequency
        double sinc = k == 0 ? 1.0 : std::sin(kPi * x) / (kPi * x);
        double window = 0.42 + 0.5 * std::cos(kPi * k / (taps + 1)) + 0.08 * std::cos(2 * kPi * k / (taps + 1));
        kernel[size_t(k + taps)] = sinc * window;
        sum += sinc * window;
    }
    long n = long(in.size());
    Buffer out(in.size() / 2);
    for (size_t o = 0; o < out.size(); ++o) {
        double acc = 0;
        for (int k = -taps; k <= taps; ++k) {
            long j = long(2 * o) + k;
            if (circular)
                j = ((j % n) + n) % n;
            else if (j < 0 || j >= n)
                continue;
            acc += in[size_t(j)] * kernel[size_t(k + taps)];
        }
        // Dividing by the kernel's sum keeps a constant signal at its level. Near the ends of a
        // non-circular input the skipped samples count as silence.
        out[o] = float(acc / sum);
    }
    return out;
}

} // namespace assets::synth
