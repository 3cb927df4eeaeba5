#pragma once
#include <cstdint>
#include <vector>

// Small synthesis kit for the generated sounds: everything is float at 44100 Hz.
namespace assets::synth {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
using Buffer = std::vector<float>;

int samples(double seconds);
double midiToHz(double note);

// Deterministic white noise in [-1, 1].
class Noise {
public:
    explicit Noise(uint32_t seed = 1) : m_state(seed ? seed : 1) {}
    float next();

private:
    uint32_t m_state;
};

// Oscillators keep their phase so the frequency may change every sample.
class Oscillator {
public:
    enum class Shape { Sine, Square, Saw, Triangle };
    explicit Oscillator(Shape shape, double pulseWidth = 0.5) : m_shape(shape), m_width(pulseWidth) {}
    float next(double hz);

private:
    Shape m_shape;
    double m_width;
    double m_phase = 0;
};

// One-pole low-pass and high-pass filters (cutoff in Hz, may change per sample).
class OnePole {
public:
    float lowPass(float x, double hz);
    float highPass(float x, double hz);

private:
    float m_state = 0;
};

// Resonant band-pass (state-variable filter) for vowel-like formants.
class BandPass {
public:
    float next(float x, double hz, double q);

private:
    double m_low = 0, m_band = 0;
};

// Envelopes: t and the lengths in seconds.
double decay(double t, double halfLife);
double adsr(double t, double length, double attack, double decayTime, double sustain, double release);

// Short fades at both ends (5 ms) and peak normalisation to about -1 dBFS.
void finish(Buffer& b);
void normalise(Buffer& b, double peak);
// Mixes `src` into `dst` at `offset` samples, scaled by `gain`; wraps around the end
// of `dst` when `wrap` is set (for loops), otherwise grows `dst`.
void mixInto(Buffer& dst, const Buffer& src, long offset, double gain, bool wrap);

// Halves the sample rate with a windowed-sinc low-pass; `circular` treats the input as a loop.
Buffer halveRate(const Buffer& in, bool circular);

} // namespace assets::synth
