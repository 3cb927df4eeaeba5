// The two looping tunes. Notes are rendered into circular buffers, so a note that rings
// past the end continues at the start and the loop joins without a seam.
#include <cmath>
#include <vector>

#include "assets/SoundSet.h"

namespace assets::sounds {

using namespace synth;

namespace {


class StereoLoop {
public:
    explicit StereoLoop(double seconds) : m_left(size_t(samples(seconds))), m_right(m_left.size()) {}

    void add(const Buffer& voice, double start, double gain, double pan) {
        double l = gain * std::cos((pan + 1) * kPi / 4), r = gain * std::sin((pan + 1) * kPi / 4);
        mixInto(m_left, voice, samples(start), l, true);
        mixInto(m_right, voice, samples(start), r, true);
    }

    Buffer interleaved() const {
        Buffer out(m_left.size() * 2);
        for (size_t i = 0; i < m_left.size(); ++i) {
            out[2 * i] = m_left[i];
            out[2 * i + 1] = m_right[i];
        }
        normalise(out, 0.891);
        return out;
    }

private:
    Buffer m_left, m_right;
};

Buffer bass(double len, double hz) {
    Buffer b(size_t(samples(len + 0.05)));
    Oscillator saw(Oscillator::Shape::Saw), sub(Oscillator::Shape::Sine);
    OnePole lp;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / kRate;
        double env = adsr(t, len, 0.005, 0.1, 0.6, 0.05);
        b[i] = float((lp.lowPass(saw.next(hz), 300 + 1500 * decay(t, 0.05)) + 0.6 * sub.next(hz)) * env);
    }
    return b;
}

Buffer pluck(double len, double hz) {
    Buffer b(size_t(samples(len + 0.1)));
    Oscillator sq(Oscillator::Shape::Square, 0.25);
    OnePole lp;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / kRate;
        b[i] = float(lp.lowPass(sq.next(hz), 1200 + 3000 * decay(t, 0.03)) * decay(t, 0.07) *
                     adsr(t, len, 0.002, 0.01, 1, 0.1));
    }
    return b;
}

Buffer lead(double len, double hz) {
    Buffer b(size_t(samples(len + 0.15)));
    Oscillator a(Oscillator::Shape::Saw), c(Oscillator::Shape::Square, 0.4);
    OnePole lp;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / kRate;
        double vib = 1 + 0.006 * std::sin(2 * kPi * 5.5 * t) * std::min(1.0, t * 4);
        double env = adsr(t, len, 0.01, 0.1, 0.7, 0.12);
        b[i] = float(lp.lowPass(float(a.next(hz * vib) * 0.6 + c.next(hz * vib * 1.003) * 0.5), 2500) * env);
    }
    return b;
}

Buffer kick() {
    Buffer b(size_t(samples(0.3)));
    Oscillator s(Oscillator::Shape::Sine);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / kRate;
        b[i] = float(s.next(50 + 120 * decay(t, 0.015)) * decay(t, 0.08));
    }
    return b;
}

Buffer snare() {
    Buffer b(size_t(samples(0.25)));
    Noise n(41);
    OnePole hp;
    Oscillator s(Oscillator::Shape::Triangle);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / kRate;
        b[i] = float(hp.highPass(n.next(), 800) * decay(t, 0.05) + 0.5 * s.next(190) * decay(t, 0.03));
    }
    return b;
}

Buffer hat(double seed) {
    Buffer b(size_t(samples(0.06)));
    Noise n(uint32_t(53 + seed));
    OnePole hp;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / kRate;
        b[i] = float(hp.highPass(n.next(), 7000) * decay(t, 0.012));
    }
    return b;
}

Buffer pad(double len, double hz) {
    Buffer b(size_t(samples(len + 1.5)));
    Oscillator o1(Oscillator::Shape::Saw), o2(Oscillator::Shape::Saw), o3(Oscillator::Shape::Triangle);
    OnePole lp;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / kRate;
        double env = adsr(t, len, 1.0, 0.5, 0.8, 1.5);
        double v = o1.next(hz * 0.997) + o2.next(hz * 1.003) + o3.next(hz * 2);
        b[i] = float(lp.lowPass(float(v), 900 + 300 * std::sin(t * 0.8)) * env * 0.4);
    }
    return b;
}

Buffer bell(double hz) {
    Buffer b(size_t(samples(2.5)));
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / kRate;
        double mod = std::sin(2 * kPi * hz * 3.5 * t) * 2.0 * decay(t, 0.3);
        b[i] = float(std::sin(2 * kPi * hz * t + mod) * decay(t, 0.5) * std::min(1.0, t * 400));
    }
    return b;
}

struct Note {
    double beat, length;
    int midi;
};

} // namespace

Buffer menuTheme() {
    const double beat = 0.5; // 120 BPM, 16 bars of 4/4 = 32 s
    StereoLoop loop(32.0);
    const int roots[4] = {45, 41, 36, 43};              // A, F, C, G
    const int chords[4][3] = {{57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62}};
    const std::vector<Note> melody = {
        {0, 1, 69},    {1, .5, 72},   {1.5, .5, 76}, {2, 1, 81},    {3, .5, 79},   {3.5, .5, 76},
        {4, 1.5, 77},  {5.5, .5, 76}, {6, 1, 72},    {7, 1, 69},    {8, 1, 67},    {9, .5, 72},
        {9.5, .5, 76}, {10, 1.5, 79}, {11.5, .5, 76}, {12, 1, 74},  {13, 1, 71},   {14, 2, 67},
        {16, .5, 69},  {16.5, .5, 71}, {17, .5, 72}, {17.5, .5, 74}, {18, 1, 76},  {19, 1, 81},
        {20, 1, 81},   {21, .5, 79},  {21.5, .5, 77}, {22, 1, 76},  {23, 1, 72},   {24, 1, 76},
        {25, .5, 74},  {25.5, .5, 72}, {26, 1, 67},  {27, 1, 72},   {28, 1, 71},   {29, 1, 74},  {30, 2, 76}};
    for (int bar = 0; bar < 16; ++bar) {
        int c = bar % 4;
        double t0 = bar * 4 * beat;
        for (int e = 0; e < 8; ++e) // marching eighth-note bass with octave jumps
            loop.add(bass(beat * 0.45, midiToHz(roots[c] + (e % 2 ? 12 : 0))), t0 + e * beat / 2, 0.55, -0.1);
        if (bar >= 2)
            for (int s = 0; s < 16; ++s) { // sixteenth-note arpeggio
                int n = chords[c][s % 3] + 12 * ((s / 3) % 2);
                loop.add(pluck(beat / 4, midiToHz(n)), t0 + s * beat / 4, 0.16, s % 2 ? 0.5 : 0.3);
            }
        for (int b = 0; b < 4; ++b) {
            loop.add(kick(), t0 + b * beat, b % 2 ? 0.5 : 0.7, 0);
            if (b % 2)
                loop.add(snare(), t0 + b * beat, 0.35, 0.05);
            loop.add(hat(b), t0 + b * beat + beat / 2, 0.12, -0.4);
        }
    }
    for (int pass = 0; pass < 2; ++pass)
        for (const Note& n : melody)
            loop.add(lead(n.length * beat * 0.9, midiToHz(n.midi)), (pass * 32 + n.beat) * beat, 0.3, -0.15);
    return loop.interleaved();
}

Buffer titleTheme() {
    // Slow and wide: four 4-second chords of pads with a bell line, 16 s in all.
    StereoLoop loop(16.0);
    const int chords[4][4] = {{45, 52, 57, 60}, {41, 48, 53, 57}, {43, 50, 55, 59}, {40, 47, 52, 56}};
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < 4; ++k)
            loop.add(pad(3.6, midiToHz(chords[c][k])), c * 4.0, 0.35, k % 2 ? 0.6 : -0.6);
    const Note bells[] = {{0, 1, 76}, {1.5, 1, 72}, {2.5, 1, 74}, {4, 1, 72}, {5.5, 1, 69}, {6.5, 1, 72},
                          {8, 1, 74}, {9.5, 1, 71}, {10.5, 1, 67}, {12, 1, 71}, {13.5, 1, 68}, {14.5, 1, 71}};
    for (const Note& n : bells)
        loop.add(bell(midiToHz(n.midi)), n.beat, 0.3, n.midi % 2 ? 0.3 : -0.3);
    return loop.interleaved();
}

} // namespace assets::sounds
