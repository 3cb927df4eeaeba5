#pragma once

namespace classic {

// A sound loaded by an animation script: the few buffer operations the script uses.
class AnimationSound {
public:
    virtual ~AnimationSound() = default;
    // False when no sound device made a buffer; such a sound is never played or stopped.
    virtual bool hasBuffer() const = 0;
    virtual void stop() = 0;
    virtual void rewind() = 0;
    virtual void play(bool looping) = 0;
};

}  // namespace classic
