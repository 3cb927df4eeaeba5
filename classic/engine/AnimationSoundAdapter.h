#pragma once

#include <memory>

#include "classic/engine/AnimationSound.h"
#include "classic/engine/Sound.h"

namespace classic {

// Lets an animation script drive one of the program's sounds: the script's play is the buffer's
// own stop, rewind and play, so it works on the buffer directly and leaves the sound switch to
// the script (which asks the display before every play and stop).
class AnimationSoundAdapter : public AnimationSound {
public:
    explicit AnimationSoundAdapter(std::unique_ptr<Sound> sound);

    bool hasBuffer() const override;
    void stop() override;
    void rewind() override;
    void play(bool looping) override;

    Sound& sound() { return *sound_; }

private:
    std::unique_ptr<Sound> sound_;
};

}  // namespace classic
