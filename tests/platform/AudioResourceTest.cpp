/*
 * Runs sounds, music streams and their channels through the real mixer with a scripted output and
 * clock, so that loading, volume, fades and freeing can be checked to the frame. The fixture
 * writes small WAV files and hangs its file manager, settings and time keeper on the engine; a
 * test then calls start() to build the audio system before it makes resources. Time moves in two
 * separate ways: render() advances playback, while at() sets the clock that limits how often a
 * sound may play. Byte counters shared by all resources show what is loaded.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/MemoryIniFile.h"
#include "engine/core/TimeKeeper.h"
#include "engine/core/VekException.h"
#include "engine/platform/AudioGroup.h"
#include "engine/platform/FileManager.h"
#include "engine/platform/ResourceTracker.h"
#include "engine/platform/Sound.h"
#include "engine/platform/SoundChannel.h"
#include "engine/platform/SoundChannel_Wrapper.h"
#include "engine/platform/SoundStream.h"
#include "engine/platform/VekAudio.h"
#include "host/audio/AudioBackend.h"
#include "host/audio/Bass.h"
#include "host/audio/Mixer.h"
#include "host/win32/MultimediaTimer.h"
#include "tests/core/VekFixture.h"
#include "tests/platform/AudioTestSupport.h"
#include "tests/platform/PlatformFixture.h"

namespace {

// Ignores pausing, as no device thread is running that could be paused.
class QuietOutput : public host::AudioOutput {
public:
    void setPaused(bool) override {}
};

// One default output that always opens; nothing pulls from the mixer, the tests render it.
class OneOutput : public host::AudioBackend {
public:
    std::vector<host::AudioDeviceDescription> devices() override { return {{"Default", "scripted", true}}; }
    std::unique_ptr<host::AudioOutput> open(int, host::Mixer&, std::string&) override {
        return std::make_unique<QuietOutput>();
    }
};

// A counter that moves only when told; the time keeper is frozen by the tests anyway.
class StillTimer : public host::MultimediaTimer {
public:
    host::MMRESULT timeGetDevCaps(host::TIMECAPS* caps, host::UINT) override {
        caps->wPeriodMin = 1;
        caps->wPeriodMax = 1000;
        return host::TIMERR_NOERROR;
    }
    // Moves on by 2 at each call, starting with 5002, so a loop that waits for this clock to
    // change comes to an end.
    host::DWORD timeGetTime() override { return milliseconds += 2; }
    host::BOOL QueryPerformanceCounter(host::LARGE_INTEGER* count) override {
        count->QuadPart = counter;
        return host::TRUE;
    }
    host::BOOL QueryPerformanceFrequency(host::LARGE_INTEGER* value) override {
        // At 1000000 counts a second the counter is in microseconds, which is why Sleep adds 1000
        // for each millisecond.
        value->QuadPart = 1000000;
        return host::TRUE;
    }
    void Sleep(host::DWORD ms) override { counter += std::int64_t(ms) * 1000; }

    host::DWORD milliseconds = 5000;
    std::int64_t counter = 1000;
};

// 16-bit mono WAV at 8000 Hz, every sample at half scale.
void writeWav(const std::filesystem::path& path, int frames) {
    // The tests count on 2 bytes a frame: 400 frames are 800 bytes of samples.
    const std::vector<std::uint8_t> f = audiotest::halfScaleWav(frames);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(f.data()), std::streamsize(f.size()));
}

// The engine holds plain pointers to objects owned here, so they must be installed before use and
// cleared before those objects go away.
class AudioResources : public VekFixture {
protected:
    void SetUp() override {
        VekFixture::SetUp();
        folder = std::filesystem::temp_directory_path() / ("vek-audio-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        writeWav(folder / "short.wav", 400);    // 800 bytes, 0.05 s
        writeWav(folder / "music.wav", 16000);  // 2 s
        files = std::make_unique<FileManager>();
        files->mode = FileManager::kModeLoose;
        engine->fileManager = files.get();
        settings = std::make_unique<MemoryIniFile>(U"settings.ini", MemoryIniFile::kEmpty);
        // The device runs at the files' own rate, so one rendered frame uses up one source frame
        // and positions can be predicted exactly.
        settings->setInt(U"VekAudio", U"frequency", 8000);
        engine->settings = settings.get();
        clock = std::make_unique<TimeKeeper>(timer);
        clock->bFrozen = true;
        engine->timeKeeper = clock.get();
        host::setAudioBackend(std::make_unique<OneOutput>());
        // The counters are static and outlive each test, so they start from zero here.
        VekAudio::soundBytes = 0;
        VekAudio::streamBytes = 0;
    }
    void TearDown() override {
        // Resources go first, while the audio system they play through still exists; the backend
        // is removed only after that system is gone. The base teardown comes last.
        resources.clear();
        audio.reset();
        host::setAudioBackend(nullptr);
        engine->timeKeeper = nullptr;
        clock.reset();
        engine->settings = nullptr;
        engine->fileManager = nullptr;
        files.reset();
        std::filesystem::remove_all(folder);
        VekFixture::TearDown();
    }

    // Kept out of SetUp so that a test can change the settings first, as the one without audio
    // does.
    void start() { audio = std::make_unique<VekAudio>(); }

    VString path(const char* name) const { return fromUtf8((folder / name).string(), false); }

    // The fixture owns the object until teardown, so the returned pointer stays valid for the
    // whole test even when the vector grows. If the constructor throws, nothing is added.
    template <class T, class... Args>
    T* make(Args&&... args) {
        auto object = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = object.get();
        resources.push_back(std::move(object));
        return raw;
    }

    std::vector<float> render(int frames) {
        // Two interleaved floats a frame, left then right: out[0] and out[1] are the first frame.
        // Each call moves playback on by that many frames.
        std::vector<float> out(std::size_t(frames) * 2);
        host::bassMixer()->render(out.data(), frames);
        return out;
    }

    // The clock is frozen, so the time stays exactly here until the next call.
    void at(double seconds) { clock->elapsed = seconds; }

    std::filesystem::path folder;
    std::unique_ptr<FileManager> files;
    std::unique_ptr<MemoryIniFile> settings;
    StillTimer timer;
    std::unique_ptr<TimeKeeper> clock;
    std::unique_ptr<VekAudio> audio;
    std::vector<std::unique_ptr<VekBase>> resources;
};

}  // namespace

TEST_F(AudioResources, SoundLoadsAtOnceOrAtFirstPlay) {
    start();
    Sound* now = make<Sound>(path("short.wav"), 0, 2);
    EXPECT_NE(now->pHandle, 0u);
    EXPECT_EQ(now->nativeFrequency, 8000.0f);
    EXPECT_EQ(VekAudio::soundBytes, 800);

    engine->loadMode = 2;
    // In this mode the constructor leaves the sound unloaded, and the first play loads it.
    Sound* later = make<Sound>(path("short.wav"), 2, 2);
    EXPECT_EQ(later->pHandle, 0u) << "only checked";
    EXPECT_EQ(VekAudio::soundBytes, 800);
    later->play();
    EXPECT_NE(later->pHandle, 0u);
    // Both sounds use the same file but each counts its own 800 bytes.
    EXPECT_EQ(VekAudio::soundBytes, 1600);
    EXPECT_EQ(host::BASS_ChannelIsActive(later->findChannel()->hChannel), host::BASS_ACTIVE_PLAYING);
    EXPECT_THROW(make<Sound>(path("missing.wav"), 0, 2), VekException) << "a missing file is fatal";

    now->presentationChanged(2, 1);
    later->presentationChanged(2, 1);
    EXPECT_EQ(VekAudio::soundBytes, 0) << "the device went: everything is freed";
    EXPECT_EQ(later->pHandle, 0u);
}

TEST_F(AudioResources, RateLimitDropsAPlayTooSoonAndReleasesItsChannel) {
    start();
    Sound* notch = make<Sound>(path("short.wav"), 2, 2);
    // Plays less than 0.05 s after the last accepted one are dropped: 10.02 is 0.02 s after 10.0
    // and fails, 10.06 is 0.06 s after and passes.
    notch->minPlayInterval = 0.05;
    at(10.0);
    {
        // The braces matter: leaving the block destroys the channel object, and that is when an
        // unplayed channel is given back.
        SoundChannel first(notch);
        first.play();
        EXPECT_EQ(first.bPlayed, 1);
    }
    at(10.02);
    SoundChannel_Wrapper* dropped = nullptr;
    {
        SoundChannel second(notch);
        // The record outlives the channel object, so its cleared handle can still be read after
        // the block, but only until update() prunes it.
        dropped = second.record();
        ASSERT_NE(dropped, nullptr);
        second.play();
        EXPECT_EQ(second.bPlayed, 0);
    }
    EXPECT_EQ(dropped->hChannel, 0u) << "the unplayed channel is given back";
    // A dropped play must not move this time. If it did, 10.06 would be just 0.04 s after 10.02
    // and the third play would be dropped too.
    EXPECT_EQ(notch->lastPlayTime, 10.0);
    audio->update();
    EXPECT_EQ(audio->currentGroup(0)->childCount, 1) << "only the played one is left";
    at(10.06);
    {
        SoundChannel third(notch);
        third.play();
        EXPECT_EQ(third.bPlayed, 1);
    }
    EXPECT_EQ(notch->lastPlayTime, 10.06);
}

TEST_F(AudioResources, PannedPlayThroughASoundChannel) {
    start();
    Sound* shot = make<Sound>(path("short.wav"), 0, 2);
    {
        SoundChannel channel(shot);
        ASSERT_NE(channel.record(), nullptr);
        channel.record()->channelSetPan(1.0f, 0.0f);
        channel.play();
    }
    const auto out = render(10);
    // Panned fully right: the left side is silent and the right keeps the file's half scale.
    EXPECT_FLOAT_EQ(out[0], 0.0f);
    EXPECT_FLOAT_EQ(out[1], 0.5f);
    // The sound has 400 frames, so 10 plus 1000 runs well past its end; the record goes at the
    // next update.
    render(1000);
    audio->update();
    EXPECT_EQ(audio->currentGroup(0)->childCount, 0) << "finished records are pruned";
    EXPECT_EQ(platformtest::fatalText([] { SoundChannel(nullptr); }),
              "Error: `Assertion failed.` Statement: `???` Function: `???` File: `SoundChannel` Line: `12` Build: "
              "`VN1 v2.1hv WIN 32-bit REL DX11`");
}

TEST_F(AudioResources, UndecodableFilesNameTheFailedLoad) {
    // Starts like a WAV file but holds no valid format, so it is found and read, and only the
    // decoding fails.
    std::ofstream(folder / "noise.wav", std::ios::binary) << "RIFF but not a sound at all";
    start();
    // The message is compared letter for letter, including the statement text and line number in
    // it.
    EXPECT_EQ(platformtest::fatalText([&] { make<Sound>(path("noise.wav"), 0, 2); }),
              "Error: `BASS_ERROR_FILEFORM` Statement: `pHandle = BASS_SampleLoad( true, f.block.pData, 0, "
              "f.block.size, savedMaxPlaybacks, bassFlags | BASS_SAMPLE_OVER_POS | BASS_SAMPLE_VAM)` Function: `???` "
              "File: `Sound` Line: `111` Build: `VN1 v2.1hv WIN 32-bit REL DX11`");
    EXPECT_EQ(platformtest::fatalText([&] { make<SoundStream>(path("noise.wav"), 1); }),
              "Error: `BASS_ERROR_FILEFORM` Statement: `pHandle = BASS_StreamCreateFile( true, "
              "sourceData.block.pData, 0, sourceData.block.size, bassFlags)` Function: `???` File: `SoundStream` "
              "Line: `110` Build: `VN1 v2.1hv WIN 32-bit REL DX11`");
}

TEST_F(AudioResources, WithoutAudioNothingLoadsOrPlays) {
    // Must be set before start(). From then on there are no handles and no channel records, and
    // each play or stop call has to cope with that.
    settings->setBool(U"VekAudio", U"bNoAudio", true);
    start();
    Sound* sound = make<Sound>(path("short.wav"), 0, 2);
    SoundStream* music = make<SoundStream>(path("music.wav"), 1);
    EXPECT_EQ(sound->pHandle, 0u);
    sound->play();
    SoundChannel channel(sound);
    EXPECT_EQ(channel.record(), nullptr);
    channel.play();
    music->play(1.0f);
    audio->playMusic(music, 2.0f);
    audio->stopMusic(1.0f);
    EXPECT_EQ(music->pHandle, 0u);
    EXPECT_EQ(VekAudio::soundBytes, 0);
    EXPECT_EQ(VekAudio::streamBytes, 0);
}

TEST_F(AudioResources, StreamPlayStartsOnceThenOnlyChangesVolume) {
    start();
    SoundStream* music = make<SoundStream>(path("music.wav"), 1);
    // A stream keeps the whole file: a 44-byte header plus 16000 frames of 2 bytes is 32044,
    // whereas a sound counts its samples only.
    EXPECT_EQ(VekAudio::streamBytes, 32044);
    music->play(0.5f);
    SoundChannel_Wrapper* record = music->findChannel();
    ASSERT_NE(record, nullptr);
    // Half scale times a volume of 0.5.
    EXPECT_FLOAT_EQ(render(1)[0], 0.25f);
    host::BASS_ChannelSlideAttribute(record->hChannel, host::BASS_ATTRIB_VOL, 1.0f, 2000);
    // With the single frame above this makes 100 frames, or 200 bytes. A restart by the second
    // play would set the position back to 0.
    render(99);
    music->play(0.5f);
    EXPECT_EQ(music->findChannel(), record) << "not restarted";
    EXPECT_EQ(host::BASS_ChannelGetPosition(record->hChannel, host::BASS_POS_BYTE), 200);
    EXPECT_FALSE(host::BASS_ChannelIsSliding(record->hChannel, host::BASS_ATTRIB_VOL)) << "the fade is cancelled";
    EXPECT_FLOAT_EQ(render(1)[0], 0.25f);

    music->free();
    EXPECT_EQ(VekAudio::streamBytes, 0);
    EXPECT_FALSE(music->sourceData.isLoaded());
}

TEST_F(AudioResources, MusicSwitchesAndFades) {
    start();
    SoundStream* menu = make<SoundStream>(path("music.wav"), 1);
    SoundStream* game = make<SoundStream>(path("music.wav"), 1);
    audio->playMusic(menu, 0.0f);
    SoundChannel_Wrapper* menuRecord = menu->findChannel();
    ASSERT_NE(menuRecord, nullptr);
    render(100);
    audio->playMusic(menu, 0.0f);
    EXPECT_EQ(host::BASS_ChannelGetPosition(menuRecord->hChannel, host::BASS_POS_BYTE), 200) << "no restart";

    // The handle is copied now because the record may no longer hold it once the music has been
    // switched.
    const std::uint32_t menuHandle = menuRecord->hChannel;
    audio->playMusic(game, 2.0f);
    EXPECT_EQ(host::BASS_ChannelIsActive(menuHandle), host::BASS_ACTIVE_STOPPED) << "the old music stops at once";
    SoundChannel_Wrapper* gameRecord = game->findChannel();
    ASSERT_NE(gameRecord, nullptr);
    // The record holds the target volume from the start; only the channel's own attribute climbs
    // from 0.
    EXPECT_EQ(gameRecord->volume, 1.0f);
    EXPECT_NEAR(render(1)[0], 0.0f, 1e-4f) << "fades in from silence";
    // One frame is already rendered, so this reaches 15999 of the fade's 16000 frames: still
    // sliding here, finished one frame later.
    render(15998);  // 2 s at the device's 8000 Hz
    EXPECT_TRUE(host::BASS_ChannelIsSliding(gameRecord->hChannel, host::BASS_ATTRIB_VOL));
    render(1);
    EXPECT_FALSE(host::BASS_ChannelIsSliding(gameRecord->hChannel, host::BASS_ATTRIB_VOL)) << "over 2000 ms";
    EXPECT_EQ(audio->currentGroup(1)->music, game);

    const std::uint32_t gameHandle = gameRecord->hChannel;
    audio->stopMusic(1.0f);
    // The group forgets its music at once, while the channel plays on through its fade of 1 s,
    // which is 8000 frames.
    EXPECT_EQ(audio->currentGroup(1)->music, nullptr);
    EXPECT_EQ(host::BASS_ChannelIsActive(gameHandle), host::BASS_ACTIVE_PLAYING) << "fading out";
    render(8000);
    EXPECT_EQ(host::BASS_ChannelIsActive(gameHandle), host::BASS_ACTIVE_STOPPED);
}

TEST_F(AudioResources, PurgeFreesOnlySilentResources) {
    start();
    Sound* playing = make<Sound>(path("short.wav"), 0, 2);
    Sound* silent = make<Sound>(path("short.wav"), 0, 2);
    playing->play();
    playing->purge();
    silent->purge();
    EXPECT_NE(playing->pHandle, 0u);
    EXPECT_EQ(silent->pHandle, 0u);
    // One sound of 800 bytes is left: purging the playing one had no effect.
    EXPECT_EQ(VekAudio::soundBytes, 800);
}

TEST_F(AudioResources, LoadModeOneLeavesTheLoadingToTheResourceTrackers) {
    start();
    auto root = std::make_unique<VekBase>();
    engine->rootObject = root.get();
    engine->loadMode = 1;
    Sound* sound = make<Sound>(path("short.wav"), 0, 2);
    SoundStream* music = make<SoundStream>(path("music.wav"), 1);
    EXPECT_EQ(sound->pHandle, 0u);
    EXPECT_EQ(music->pHandle, 0u);
    EXPECT_EQ(VekAudio::soundBytes + VekAudio::streamBytes, 0) << "only checked at construction";
    // Each call handles pending work under the root and returns false when none is left, so the
    // loop ends once both resources are loaded.
    while (ResourceTracker::processFirst(root.get())) {
    }
    EXPECT_NE(sound->pHandle, 0u);
    EXPECT_NE(music->pHandle, 0u);
    EXPECT_EQ(VekAudio::soundBytes, 800);
    EXPECT_EQ(VekAudio::streamBytes, 32044);
    // The root is destroyed when the test body ends, before teardown runs, so the engine must not
    // keep pointing to it.
    engine->rootObject = nullptr;
}
