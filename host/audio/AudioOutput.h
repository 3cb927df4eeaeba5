#pragma once

namespace host {

// A started audio output that takes its sound from the mixer. Destroying it closes the device.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Holds or resumes the device (the mixer is held separately, so nothing moves while held).
    virtual void setPaused(bool paused) = 0;
    // Outputs without a thread of their own move the mixer on here (called on every update).
    virtual void pump() {}
};

}  // namespace host
