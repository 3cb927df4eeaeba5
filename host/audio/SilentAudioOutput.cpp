#include "host/audio/SilentAudioOutput.h"

#include "host/audio/Mixer.h"

#include <algorithm>
#include <chrono>

namespace host {

namespace {

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

SilentAudioOutput::SilentAudioOutput(Mixer& mixer, std::function<double()> clock)
    : mixer(mixer), clock(clock ? std::move(clock) : std::function<double()>(steadySeconds)), last(this->clock()) {}

void SilentAudioOutput::setPaused(bool hold) {
    if (paused && !hold) last = clock();  // time spent held does not play
    paused = hold;
}

void SilentAudioOutput::pump() {
    const double now = clock();
    if (paused || now <= last) {
        last = std::max(last, now);
        return;
    }
    // At most a second at once: after a long stall the sounds are not rushed through in one go.
    const int rate = mixer.sampleRate();
    // The small allowance keeps a whole frame whole against rounding in the clock's sum.
    std::int64_t frames = std::int64_t((now - last) * rate + 1e-6);
    if (frames <= 0) return;
    if (frames > rate) {
        frames = rate;
        last = now;
    } else {
        last += double(frames) / rate;
    }
    scratch.resize(std::size_t(frames) * Mixer::outputChannels);
    mixer.render(scratch.data(), int(frames));
}

}  // namespace host
