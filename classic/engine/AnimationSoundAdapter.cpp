/*
 * Forwards an animation script's stop, rewind and play to the DirectSound buffer of the sound it
 * owns; without a sound or a buffer, the three calls do nothing.
 */
#include "classic/engine/AnimationSoundAdapter.h"

#include "host/audio/DirectSoundDefs.h"

namespace classic {

AnimationSoundAdapter::AnimationSoundAdapter(std::unique_ptr<Sound> sound) : sound_(std::move(sound)) {}

bool AnimationSoundAdapter::hasBuffer() const {
    return sound_ && sound_->buffer;
}

void AnimationSoundAdapter::stop() {
    if (hasBuffer())
        sound_->buffer->Stop();
}

void AnimationSoundAdapter::rewind() {
    if (hasBuffer())
        sound_->buffer->SetCurrentPosition(0);
}

void AnimationSoundAdapter::play(bool looping) {
    if (hasBuffer())
        sound_->buffer->Play(0, 0, looping ? host::DSBPLAY_LOOPING : 0);
}

}  // namespace classic
