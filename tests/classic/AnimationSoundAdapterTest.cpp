/*
 * Checks that the adapter turns an animation script's stop, rewind and play commands into calls on
 * the sound's DirectSound buffer. One test gives it a sound without a buffer, the other a real one
 * whose state is read back after the commands. The second is skipped where no audio device opens.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "classic/engine/AnimationSoundAdapter.h"
#include "host/audio/DirectSound.h"
#include "host/audio/DirectSoundDefs.h"

using classic::AnimationSoundAdapter;
using classic::Sound;

namespace {

// With a null buffer the three commands must return without touching it.
TEST(AnimationSoundAdapterTest, SoundWithoutDeviceHasNoBufferAndIgnoresCommands) {
    AnimationSoundAdapter adapter(std::make_unique<Sound>(nullptr, nullptr, "sfx/logo-sting.wav"));
    EXPECT_FALSE(adapter.hasBuffer());
    adapter.stop();
    adapter.rewind();
    adapter.play(true);
    EXPECT_EQ(adapter.sound().buffer, nullptr);
}

TEST(AnimationSoundAdapterTest, ScriptCommandsDriveTheBuffer) {
    host::IDirectSound* ds = nullptr;
    if (host::DirectSoundCreate(nullptr, &ds, nullptr) != host::DS_OK || !ds)
        GTEST_SKIP() << "no audio device";
    ASSERT_EQ(ds->SetCooperativeLevel(reinterpret_cast<host::HWND>(std::uintptr_t(0x1000)), host::DSSCL_PRIORITY), host::DS_OK);
    host::WAVEFORMATEX format{};
    format.wFormatTag = host::WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = 22050;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 2;
    format.nAvgBytesPerSec = 44100;
    host::DSBUFFERDESC desc;
    desc.dwFlags = host::DSBCAPS_STATIC | host::DSBCAPS_GETCURRENTPOSITION2;
    // One second of sound: 22050 samples of 2 bytes.
    desc.dwBufferBytes = 44100;
    desc.lpwfxFormat = &format;
    auto sound = std::make_unique<Sound>(nullptr, nullptr, "sfx/logo-sting.wav");
    // The buffer is put into the sound before the adapter takes ownership. Afterwards it is
    // reached through adapter.sound().
    ASSERT_EQ(ds->CreateSoundBuffer(&desc, &sound->buffer, nullptr), host::DS_OK);

    AnimationSoundAdapter adapter(std::move(sound));
    ASSERT_TRUE(adapter.hasBuffer());
    host::DWORD status = 0;
    adapter.play(true);
    adapter.sound().buffer->GetStatus(&status);
    EXPECT_EQ(status & (host::DSBSTATUS_PLAYING | host::DSBSTATUS_LOOPING),
              host::DSBSTATUS_PLAYING | host::DSBSTATUS_LOOPING);
    adapter.stop();
    // Stopping a DirectSound buffer keeps its position, so the rewind is what brings it back to 0.
    adapter.rewind();
    adapter.sound().buffer->GetStatus(&status);
    EXPECT_EQ(status & host::DSBSTATUS_PLAYING, 0u);
    // Starting from 1 shows that the 0 below was really written.
    host::DWORD play = 1, write = 1;
    adapter.sound().buffer->GetCurrentPosition(&play, &write);
    EXPECT_EQ(play, 0u);
    // Playing once after a loop must also clear the looping flag.
    adapter.play(false);
    adapter.sound().buffer->GetStatus(&status);
    EXPECT_EQ(status & (host::DSBSTATUS_PLAYING | host::DSBSTATUS_LOOPING), host::DSBSTATUS_PLAYING);
    adapter.stop();
    ds->Release();  // the adapter's sound releases its buffer when the test ends
}

}  // namespace
