#pragma once

#include "host/audio/AudioBackend.h"

namespace host {

// Outputs through SDL2 audio: entry 0 is SDL's default device, the others are the devices SDL names.
// SDL's own thread pulls float stereo from the mixer; SDL converts to what the device wants.
class SdlAudioBackend : public AudioBackend {
public:
    std::vector<AudioDeviceDescription> devices() override;
    std::unique_ptr<AudioOutput> open(int index, Mixer& mixer, std::string& error) override;

private:
    bool ensureSdl(std::string& error);
    bool sdlReady = false;
};

}  // namespace host
