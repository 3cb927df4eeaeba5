// The one-shot sound effects. Each returns a finished mono buffer at 44100 Hz.
#include <cmath>

#include "assets/SoundSet.h"

namespace assets::sounds {

using namespace synth;

namespace {


// A tone whose frequency and level follow functions of time.
template <class Freq, class Level>
Buffer tone(double seconds, Oscillator::Shape shape, Freq freq, Level level) {
    Buffer b(size_t(samples(seconds)));
    Oscillator osc(shape);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / kRate;
        b[i] = float(osc.next(freq(t)) * level(t));
    }
    return b;
}

Buffer done(Buffer b) {
    finish(b);
    return b;
}

// Squawk: a buzzy pulse through two vowel formants with a pitch jump up then a fall.
Buffer squawk(double seconds, double pitch, double formantScale) {
    Buffer b(size_t(samples(seconds)));
    Oscillator pulse(Oscillator::Shape::Square, 0.18);
    BandPass f1, f2;
    Noise noise(17);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / kRate, u = t / seconds;
        double hz = pitch * (u < 0.15 ? 1.0 + 2.4 * u : 1.36 - 0.5 * (u - 0.15)) * (1 + 0.03 * std::sin(t * 2 * kPi * 38));
        float src = pulse.next(hz) + 0.25f * noise.next();
        double open = std::sin(std::min(1.0, u * 1.5) * kPi); // "b-aw-k": the vowel opens then closes
        float v = f1.next(src, (600 + 400 * open) * formantScale, 4) + 0.6f * f2.next(src, 1500 * formantScale, 6);
        b[i] = float(v * adsr(t, seconds * 0.8, 0.01, 0.05, 0.8, seconds * 0.2));
    }
    return done(b);
}

} // namespace

Buffer queryBlips() {
    Buffer b(size_t(samples(0.15)));
    mixInto(b, tone(0.06, Oscillator::Shape::Sine, [](double) { return 880.0; }, [](double t) { return decay(t, 0.02); }), 0, 1, false);
    mixInto(b, tone(0.07, Oscillator::Shape::Sine, [](double) { return 1318.5; }, [](double t) { return decay(t, 0.025); }),
            samples(0.075), 1, false);
    b.resize(size_t(samples(0.15)));
    return done(b);
}

Buffer clickBlip() {
    return done(tone(0.06, Oscillator::Shape::Sine, [](double t) { return 1200 - 2000 * t; },
                     [](double t) { return decay(t, 0.012); }));
}

Buffer doneChime() {
    Buffer b(size_t(samples(0.3)));
    const double notes[] = {1046.5, 1568.0};
    for (int k = 0; k < 2; ++k) {
        double hz = notes[k];
        mixInto(b, tone(0.3 - 0.1 * k, Oscillator::Shape::Triangle, [hz](double) { return hz; },
                        [](double t) { return decay(t, 0.06); }),
                samples(0.1 * k), 0.7, false);
    }
    b.resize(size_t(samples(0.3)));
    return done(b);
}

Buffer sliderTick() {
    Buffer b(size_t(samples(0.03)));
    Noise n(5);
    OnePole hp;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / kRate;
        b[i] = float((hp.highPass(n.next(), 3000) * 0.5 + std::sin(2 * kPi * 2400 * t)) * decay(t, 0.004));
    }
    return done(b);
}

Buffer speechBabble() {
    Buffer b(size_t(samples(0.35)));
    const double pitches[] = {520, 690, 460, 780};
    for (int k = 0; k < 4; ++k) {
        double hz = pitches[k];
        mixInto(b, tone(0.07, Oscillator::Shape::Square, [hz](double t) { return hz * (1 + 0.6 * t); },
                        [](double t) { return adsr(t, 0.06, 0.005, 0.02, 0.6, 0.01); }),
                samples(0.085 * k), 0.6, false);
    }
    b.resize(size_t(samples(0.35)));
    return done(b);
}

Buffer fireworkLaunch() {
    Buffer b(size_t(samples(0.8)));
    Noise n(9);
    Oscillator whistle(Oscillator::Shape::Sine);
    OnePole lp;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / kRate;
        double whoosh = lp.lowPass(n.next(), 800 + 3000 * t) * adsr(t, 0.7, 0.05, 0.2, 0.5, 0.1);
        double w = whistle.next(900 + 1800 * t) * 0.4 * adsr(t, 0.7, 0.1, 0.1, 0.8, 0.1);
        b[i] = float(whoosh + w);
    }
    return done(b);
}

Buffer fireworkBang() {
    Buffer b(size_t(samples(1.3)));
    Noise n(13), crackle(21);
    OnePole lp;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / kRate;
        double bang = lp.lowPass(n.next(), 1500 + 6000 * decay(t, 0.05)) * decay(t, 0.08) * 1.5;
        double pop = crackle.next() > 0.995 ? crackle.next() * 2 : 0; // sparse crackles
        b[i] = float(bang + pop * decay(t, 0.4) * (t > 0.1 ? 1 : 0));
    }
    return done(b);
}

Buffer gameOverWah() {
    Buffer b(size_t(samples(1.6)));
    const double notes[] = {55, 54, 53, 52}; // G3, F#3, F3, E3
    const double starts[] = {0, 0.3, 0.6, 0.9};
    const double lengths[] = {0.26, 0.26, 0.26, 0.65};
    for (int k = 0; k < 4; ++k) {
        double hz = midiToHz(notes[k]), len = lengths[k];
        Buffer note(size_t(samples(len + 0.05)));
        Oscillator saw(Oscillator::Shape::Saw);
        OnePole lp;
        for (size_t i = 0; i < note.size(); ++i) {
            double t = double(i) / kRate;
            double vib = k == 3 ? 1 + 0.02 * std::sin(2 * kPi * 5 * t) * std::min(1.0, t * 3) : 1;
            double wah = 300 + 1200 * std::sin(std::min(1.0, t / len) * kPi); // mute opening and closing
            note[i] = float(lp.lowPass(saw.next(hz * vib), wah) * adsr(t, len, 0.02, 0.05, 0.8, 0.05));
        }
        mixInto(b, note, samples(starts[k]), 1, false);
    }
    b.resize(size_t(samples(1.6)));
    return done(b);
}

Buffer asteroidBoom() {
    Buffer b(size_t(samples(0.7)));
    Noise n(3);
    OnePole lp;
    Oscillator thump(Oscillator::Shape::Sine);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / kRate;
        double low = thump.next(90 * decay(t, 0.15) + 35) * decay(t, 0.18);
        double rumble = lp.lowPass(n.next(), 600 * decay(t, 0.3) + 100) * decay(t, 0.15) * 2.5;
        b[i] = float(low + rumble);
    }
    return done(b);
}

Buffer chomp() {
    Buffer b(size_t(samples(0.15)));
    Noise n(7);
    OnePole lp;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / kRate;
        double burst = (t < 0.05 ? decay(t, 0.012) : 0) + (t > 0.075 && t < 0.14 ? decay(t - 0.075, 0.015) : 0);
        b[i] = float(lp.lowPass(n.next(), 2500) * burst);
    }
    return done(b);
}

Buffer fanfare() {
    Buffer b(size_t(samples(1.3)));
    const double notes[] = {67, 72, 76}; // G4 C5 E5, the last one held
    const double starts[] = {0, 0.16, 0.32};
    const double lengths[] = {0.13, 0.13, 0.85};
    for (int k = 0; k < 3; ++k) {
        double hz = midiToHz(notes[k]), len = lengths[k];
        Buffer note(size_t(samples(len + 0.1)));
        Oscillator a(Oscillator::Shape::Saw), c(Oscillator::Shape::Saw);
        OnePole lp;
        for (size_t i = 0; i < note.size(); ++i) {
            double t = double(i) / kRate;
            double env = adsr(t, len, 0.02, 0.08, 0.75, 0.1);
            double bright = 800 + 2500 * env; // brass: brighter when louder
            note[i] = float(lp.lowPass(float(a.next(hz) + c.next(hz * 1.004)) * 0.5f, bright) * env);
        }
        mixInto(b, note, samples(starts[k]), 1, false);
    }
    b.resize(size_t(samples(1.3)));
    return done(b);
}

Buffer eggSplat() {
    Buffer b(size_t(samples(0.3)));
    Noise n(11);
    OnePole lp;
    Oscillator drop(Oscillator::Shape::Sine);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / kRate;
        double wet = lp.lowPass(n.next(), 1800 * decay(t, 0.05) + 200) * decay(t, 0.06) * 2;
        double body = drop.next(300 * decay(t, 0.03) + 80) * decay(t, 0.05);
        b[i] = float(wet + body);
    }
    return done(b);
}

Buffer eggPlop() {
    return done(tone(0.2, Oscillator::Shape::Sine, [](double t) { return 700 * decay(t, 0.04) + 150; },
                     [](double t) { return adsr(t, 0.12, 0.005, 0.05, 0.6, 0.07); }));
}

Buffer explosion() {
    Buffer b(size_t(samples(1.2)));
    Noise n(19);
    OnePole lp, lp2;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / kRate;
        double crack = lp.lowPass(n.next(), 5000 * decay(t, 0.04) + 300) * decay(t, 0.1);
        double rumble = lp2.lowPass(n.next(), 250) * decay(t, 0.35) * 4;
        b[i] = float(crack + rumble);
    }
    return done(b);
}

Buffer missileLaunch() {
    Buffer b(size_t(samples(0.6)));
    Noise n(23);
    OnePole hp;
    Oscillator whine(Oscillator::Shape::Saw);
    OnePole lp;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / kRate;
        double hiss = hp.highPass(n.next(), 1500) * adsr(t, 0.45, 0.03, 0.1, 0.7, 0.15);
        double w = lp.lowPass(whine.next(300 + 1400 * t), 3000) * 0.4 * adsr(t, 0.45, 0.05, 0.1, 0.8, 0.15);
        b[i] = float(hiss + w);
    }
    return done(b);
}

Buffer engineRoar() {
    Buffer b(size_t(samples(2.0)));
    Oscillator saw(Oscillator::Shape::Saw), sub(Oscillator::Shape::Square);
    OnePole lp;
    Noise n(29);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / kRate;
        double rev = t < 1.2 ? 45 + 90 * t / 1.2 : 135 + 40 * (t - 1.2); // rev up, then roar off
        double tremolo = 0.7 + 0.3 * std::sin(2 * kPi * (12 + 10 * t) * t);
        double v = (saw.next(rev) + 0.5 * sub.next(rev / 2) + 0.2 * n.next()) * tremolo;
        double fadeOff = t > 1.4 ? 1 - (t - 1.4) / 0.6 : 1;
        b[i] = float(lp.lowPass(float(v), 700 + 1500 * t / 2) * fadeOff * std::min(1.0, t * 8));
    }
    return done(b);
}

Buffer bossSquawk() { return squawk(0.35, 210, 0.7); }
Buffer chickenSquawk() { return squawk(0.3, 420, 1.0); }

Buffer bonusArpeggio() {
    Buffer b(size_t(samples(0.5)));
    const double notes[] = {72, 76, 79, 84, 88};
    for (int k = 0; k < 5; ++k) {
        double hz = midiToHz(notes[k]);
        mixInto(b, tone(0.2, Oscillator::Shape::Sine, [hz](double t) { return hz * (1 + 0.004 * std::sin(t * 300)); },
                        [](double t) { return decay(t, 0.05); }),
                samples(0.06 * k), 0.8, false);
        mixInto(b, tone(0.12, Oscillator::Shape::Sine, [hz](double) { return hz * 3; },
                        [](double t) { return decay(t, 0.02); }),
                samples(0.06 * k), 0.2, false);
    }
    b.resize(size_t(samples(0.5)));
    return done(b);
}

Buffer laserShot() {
    // The square sweep is softened: raw edges make the encoded file overshoot full scale.
    Buffer b = tone(0.12, Oscillator::Shape::Square, [](double t) { return 1800 * decay(t, 0.03) + 200; },
                    [](double t) { return adsr(t, 0.09, 0.002, 0.03, 0.6, 0.03); });
    OnePole lp1, lp2;
    for (float& v : b)
        v = lp2.lowPass(lp1.lowPass(v, 3500), 3500);
    return done(b);
}

Buffer logoSting() {
    Buffer b(size_t(samples(1.5)));
    const double chord[] = {60, 64, 67, 71, 76};
    for (int k = 0; k < 5; ++k) {
        double hz = midiToHz(chord[k]);
        mixInto(b, tone(1.5 - 0.05 * k, Oscillator::Shape::Sine,
                        [hz](double t) { return hz * (1 + 0.003 * std::sin(2 * kPi * 6 * t)); },
                        [](double t) { return adsr(t, 1.0, 0.05, 0.3, 0.6, 0.4); }),
                samples(0.05 * k), 0.5, false);
    }
    b.resize(size_t(samples(1.5)));
    return done(b);
}

} // namespace assets::sounds
