/*
 * Plays a handle's sound on a channel object that lives only for the call; the handle must hold a
 * Sound, as the cast is unchecked.
 */
#include "game/classic/ClassicSound.h"

#include "engine/platform/Sound.h"
#include "engine/platform/SoundChannel.h"
#include "engine/platform/SoundChannel_Wrapper.h"
#include "game/classic/ClassicGameState.h"
#include "game/classic/ResourceHandle.h"

namespace {

Sound* soundOf(ResourceHandle* handle) { return static_cast<Sound*>(handle->resource); }

}  // namespace

void playSoundPanned(ResourceHandle* sound, std::int32_t x) {
    SoundChannel channel(soundOf(sound));
    // Without a record there is nothing to pan, and the play is skipped.
    if (channel.record() != nullptr) {
        // With scrollX 0, x 480 gives (480 - 320) / 320 = 0.5, half-way to the right.
        channel.record()->channelSetPan(static_cast<float>((x - classicGame().scrollX - 320) / 320), 0.0f);
        channel.play();
    }
}

void playSoundCentred(ResourceHandle* sound) {
    Sound* sample = soundOf(sound);
    sample->ensureLoaded();
    SoundChannel channel(sample);
    channel.play();
}
