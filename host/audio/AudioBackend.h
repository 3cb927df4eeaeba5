#pragma once

#include "host/audio/AudioOutput.h"

#include <memory>
#include <string>
#include <vector>

namespace host {

class Mixer;

struct AudioDeviceDescription {
    std::string name;    // UTF-8
    std::string driver;  // UTF-8; empty when there is none to tell
    bool isDefault = false;
};

// Where real outputs come from: SDL2 in the programs, a scripted stand-in in tests.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // The real outputs; the system's default one is flagged.
    virtual std::vector<AudioDeviceDescription> devices() = 0;
    // Opens output `index` of devices() pulling from `mixer` at the mixer's rate; on failure returns
    // null and says why in `error`.
    virtual std::unique_ptr<AudioOutput> open(int index, Mixer& mixer, std::string& error) = 0;
};

// Says once on standard error that the program goes on without sound and why:
// the one line a machine without a sound device gets.
void announceSoundOff(const std::string& reason);

}  // namespace host
