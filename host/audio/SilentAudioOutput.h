#pragma once

#include "host/audio/AudioOutput.h"

#include <functional>
#include <vector>

namespace host {

class Mixer;

// The output that needs no device and always starts: what is mixed is thrown away, but time passes as
// on a real device, so sounds still run to their end. It moves the mixer on when pumped, by the time
// the clock (seconds) says has passed.
class SilentAudioOutput : public AudioOutput {
public:
    explicit SilentAudioOutput(Mixer& mixer, std::function<double()> clock = {});

    void setPaused(bool paused) override;
    void pump() override;

private:
    Mixer& mixer;
    std::function<double()> clock;
    double last = 0.0;
    bool paused = false;
    std::vector<float> scratch;
};

}  // namespace host
