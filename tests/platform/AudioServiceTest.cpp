#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Logger.h"
#include "engine/core/MemoryIniFile.h"
#include "engine/core/VekException.h"
#include "engine/platform/AudioGroup.h"
#include "engine/platform/AudioResource.h"
#include "engine/platform/SoundChannel_Wrapper.h"
#include "engine/platform/VekAudio.h"
#include "host/audio/AudioBackend.h"
#include "host/audio/Bass.h"
#include "host/audio/Mixer.h"
#include "tests/platform/PlatformFixture.h"
#include "tests/core/LoggerTestSupport.h"
#include "tests/platform/AudioTestSupport.h"
#include "tests/core/VekFixture.h"

namespace {

// Real outputs as a script says; nothing pulls from the mixer, the tests render it.
struct Script {
    std::vector<std::string> names{"Default", "Speakers"};
    std::vector<bool> works{true, true};
    std::vector<int> opened;
};

class ServiceQuietOutput : public host::AudioOutput {
public:
    void setPaused(bool) override {}
};

class ScriptedBackend : public host::AudioBackend {
public:
    explicit ScriptedBackend(Script& script) : script(script) {}
    std::vector<host::AudioDeviceDescription> devices() override {
        std::vector<host::AudioDeviceDescription> list;
        for (std::size_t i = 0; i < script.names.size(); ++i) list.push_back({script.names[i], "scripted", i == 0});
        return list;
    }
    std::unique_ptr<host::AudioOutput> open(int index, host::Mixer&, std::string& error) override {
        script.opened.push_back(index);
        if (script.works.at(std::size_t(index))) return std::make_unique<ServiceQuietOutput>();
        error = "refused";
        return nullptr;
    }

private:
    Script& script;
};

std::vector<std::uint8_t> wav(int frames) { return audiotest::halfScaleWav(frames); }

// An audio resource whose data is a WAV in memory: a sample (kind 0) or a stream (kind 1).
class MemorySound : public AudioResource {
public:
    MemorySound(std::vector<std::uint8_t> file, std::int32_t kind, std::uint32_t max = 2)
        : AudioResource(U"test.wav", kind, 0), file(std::move(file)), max(max) {}
    ~MemorySound() override { free(); }

    void ensureLoaded() override { load(); }
    void load() override {
        if (VekAudio::current()->bNoAudio != 0 || pHandle != 0) return;
        ++loads;
        if (kind == kSample) {
            pHandle = host::BASS_SampleLoad(true, file.data(), 0, std::uint32_t(file.size()), max,
                                            host::BASS_SAMPLE_OVER_POS | host::BASS_SAMPLE_VAM);
            host::BASS_SAMPLE info;
            host::BASS_SampleGetInfo(pHandle, &info);
            nativeFrequency = float(info.freq);
        } else {
            pHandle = host::BASS_StreamCreateFile(true, file.data(), 0, file.size(), 0);
            host::BASS_ChannelGetAttribute(pHandle, host::BASS_ATTRIB_FREQ, &nativeFrequency);
        }
    }
    void free() override {
        if (pHandle == 0) return;
        if (kind == kSample) host::BASS_SampleFree(pHandle);
        else host::BASS_StreamFree(pHandle);
        pHandle = 0;
    }

    std::vector<std::uint8_t> file;
    std::uint32_t max;
    int loads = 0;
};

class AudioService : public VekFixture {
protected:
    void SetUp() override {
        VekFixture::SetUp();
        { Logger drain(&logtest::ScriptedClock::read); }  // lines other tests queued
        logger = std::make_unique<Logger>(&logtest::ScriptedClock::read);
        engine->logger = logger.get();
        settings = std::make_unique<MemoryIniFile>(U"settings.ini", MemoryIniFile::kEmpty);
        engine->settings = settings.get();
        host::setAudioBackend(std::make_unique<ScriptedBackend>(script));
    }
    void TearDown() override {
        audio.reset();
        host::setAudioBackend(nullptr);
        host::BASS_SetConfig(host::BASS_CONFIG_GVOL_SAMPLE, 10000);
        host::BASS_SetConfig(host::BASS_CONFIG_GVOL_STREAM, 10000);
        engine->logger = nullptr;
        logger.reset();
        engine->settings = nullptr;
        VekFixture::TearDown();
    }

    void start() { audio = std::make_unique<VekAudio>(); }

    // The texts of the log lines written so far, without the "???(): " of the services.
    std::vector<std::string> logTexts() {
        logger->flush();
        std::vector<std::string> texts;
        for (const std::string& line : logtest::readLines(home.dataFolder() + "VN1.log")) {
            std::string text = logtest::lineText(line);
            if (text.rfind("?\?\?(): ", 0) == 0) texts.push_back(text.substr(7));
        }
        return texts;
    }

    void render(int frames) {
        std::vector<float> out(std::size_t(frames) * 2);
        host::bassMixer()->render(out.data(), frames);
    }

    int records(std::int32_t kind) { return audio->currentGroup(kind)->childCount; }

    logtest::TempDataHome home;
    std::unique_ptr<Logger> logger;
    std::unique_ptr<MemoryIniFile> settings;
    Script script;
    std::unique_ptr<VekAudio> audio;
};

}  // namespace

TEST_F(AudioService, StartWritesDefaultSettingsAndFallsBackToSilenceInOrder) {
    script.works = {false, false};
    start();
    EXPECT_EQ(settings->getString(U"VekAudio", U"bNoAudio"), U"No");
    EXPECT_EQ(settings->getString(U"VekAudio", U"frequency"), U"44100");
    EXPECT_EQ(settings->getString(U"VekAudio", U"bStereoPanning"), U"Yes");
    EXPECT_EQ(audio->frequency, 44100);
    EXPECT_EQ(audio->bStereoPanning, 1);
    EXPECT_EQ(audio->bNoAudio, 1) << "no device could be started";
    EXPECT_EQ(script.opened, (std::vector<int>{0, 0, 1}));

    const std::vector<std::string> expected = {
        "Starting...",
        "Using BASS version 02041100",
        "Available audio devices: ",
        "-1.  (default device)",
        "0.  No sound (driver=none) flags=ENABLED  ",
        "1.  Default (driver=scripted) flags=ENABLED DEFAULT ",
        "2.  Speakers (driver=scripted) flags=ENABLED  ",
        "Creating audio: 44100 Hz.",
        "Attempting to initialize device -1...",
        "... failed with 'BASS_ERROR_DRIVER'",
        "Attempting to initialize device 1...",
        "... failed with 'BASS_ERROR_DRIVER'",
        "Attempting to initialize device 2...",
        "... failed with 'BASS_ERROR_DRIVER'",
        "Attempting to initialize device 0 (mute)...",
        "\tinfo.flags: DSCAPS_EMULDRIVER",
        "\t(unsupported)  DSCAPS_CERTIFIED",
        "\tinfo.hwsize: 0",
        "\tinfo.hwfree: 0",
        "\tinfo.freesam: 0",
        "\tinfo.free3d: 0",
        "\tinfo.minrate: 44100",
        "\tinfo.maxrate: 44100",
        "\tinfo.eax: false",
        "\tinfo.minbuf: 0",
        "\tinfo.dsver: 0",
        "\tinfo.latency: 0",
        "\tinfo.initflags: 0",
        "\tinfo.speakers: 2",
        "Started.",
    };
    EXPECT_EQ(logTexts(), expected);

    // Every later request is silent and does not fail.
    MemorySound sound(wav(100), AudioResource::kSample);
    EXPECT_EQ(audio->createChannel(&sound), nullptr);
    EXPECT_EQ(sound.loads, 0);
    audio->update();
}

TEST_F(AudioService, MutedSettingListsDevicesButTriesNone) {
    settings->setBool(U"VekAudio", U"bNoAudio", true);
    settings->setString(U"VekAudio", U"frequency", U"22050");
    start();
    EXPECT_TRUE(script.opened.empty());
    EXPECT_EQ(audio->frequency, 22050);
    const auto texts = logTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "2.  Speakers (driver=scripted) flags=ENABLED  "), texts.end());
    const auto muted = std::find(texts.begin(), texts.end(), "Sound has been muted.");
    ASSERT_NE(muted, texts.end());
    EXPECT_EQ(*(muted + 1), "Attempting to initialize device 0 (mute)...");
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                            [](const std::string& t) { return t.rfind("Attempting", 0) == 0; }),
              1);
}

TEST_F(AudioService, FrequencyFromTheSettingsIsKeptInRange) {
    settings->setString(U"VekAudio", U"frequency", U"-5");
    start();
    EXPECT_EQ(audio->frequency, 8000);
    audio.reset();
    settings->setString(U"VekAudio", U"frequency", U"5000000");
    start();
    EXPECT_EQ(audio->frequency, 192000);
}

TEST_F(AudioService, FirstWorkingDeviceIsKept) {
    script.works = {false, true};
    start();
    EXPECT_EQ(audio->bNoAudio, 0);
    EXPECT_EQ(script.opened, (std::vector<int>{0, 0, 1}));
    const auto texts = logTexts();
    const auto attempt = std::find(texts.begin(), texts.end(), "Attempting to initialize device 2...");
    ASSERT_NE(attempt, texts.end());
    EXPECT_EQ(*(attempt + 1), "...success!");
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "Attempting to initialize device 0 (mute)..."), texts.end());
    ASSERT_NE(audio->currentGroup(0), nullptr);
    EXPECT_EQ(audio->currentGroup(0)->name, U"[Default]");
    EXPECT_EQ(audio->currentGroup(1)->name, U"[Default]");
}

TEST_F(AudioService, ErrorNames) {
    EXPECT_EQ(VekAudio::bassErrorName(0), U"BASS_OK");
    EXPECT_EQ(VekAudio::bassErrorName(-1), U"BASS_ERROR_UNKNOWN");
    EXPECT_EQ(VekAudio::bassErrorName(41), U"BASS_ERROR_FILEFORM");
    EXPECT_EQ(VekAudio::bassErrorName(46), U"BASS_ERROR_BUSY");
    EXPECT_EQ(VekAudio::bassErrorText(123), U"Unknown BASS error: 0000007b") << "described where there is a way on";
    EXPECT_EQ(VekAudio::bassErrorText(-5), U"Unknown BASS error: fffffffffffffffb");
    EXPECT_EQ(platformtest::fatalText([] { VekAudio::bassErrorName(10); }),
              "Error: `Unknown BASS error: 0000000a` Function: `???` File: `VekAudio` Line: `213` Build: `VN1 v2.1hv "
              "WIN 32-bit REL DX11`");
}

TEST_F(AudioService, ChannelRecordSetsAndSlidesAttributes) {
    start();
    MemorySound sound(wav(500), AudioResource::kSample);
    SoundChannel_Wrapper* record = audio->createChannel(&sound);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(sound.loads, 1);
    EXPECT_NE(record->hChannel, 0u);
    EXPECT_EQ(record->frequencyRatio, 1.0f);
    EXPECT_EQ(record->volume, 1.0f);
    EXPECT_EQ(record->positionFraction, 0.0f);
    float value = 0;

    record->channelSetVolume(1.5f, 0.0f);
    EXPECT_EQ(record->volume, 1.0f);
    record->channelSetVolume(0.2f, 0.0f);
    host::BASS_ChannelGetAttribute(record->hChannel, host::BASS_ATTRIB_VOL, &value);
    EXPECT_FLOAT_EQ(value, 0.2f) << "set at once";
    record->channelSetVolume(0.5f, 2.0f);
    EXPECT_EQ(record->volume, 0.5f);
    host::BASS_ChannelGetAttribute(record->hChannel, host::BASS_ATTRIB_VOL, &value);
    EXPECT_FLOAT_EQ(value, 0.2f) << "not set first";
    EXPECT_TRUE(host::BASS_ChannelIsSliding(record->hChannel, host::BASS_ATTRIB_VOL));

    record->channelSetFrequencyRatio(0.5f, 0.0f);
    host::BASS_ChannelGetAttribute(record->hChannel, host::BASS_ATTRIB_FREQ, &value);
    EXPECT_FLOAT_EQ(value, 4000.0f);
    record->channelSetFrequencyRatio(-3.0f, 0.0f);
    EXPECT_EQ(record->frequencyRatio, 0.0f);
    EXPECT_EQ(platformtest::fatalText([&] { record->channelSetFrequencyRatio(100.0f, 0.0f); }),
              "Error: `Assertion failed.` Statement: `???` Function: `???` File: `SoundChannel_Wrapper` Line: `39` "
              "Build: `VN1 v2.1hv WIN 32-bit REL DX11`");

    record->channelSetPan(0.7f, 0.0f);
    host::BASS_ChannelGetAttribute(record->hChannel, host::BASS_ATTRIB_PAN, &value);
    EXPECT_FLOAT_EQ(value, 0.7f);
    audio->bStereoPanning = 0;
    record->channelSetPan(-0.3f, 0.0f);
    EXPECT_EQ(record->pan, 0.7f) << "no panning: nothing changes";
    host::BASS_ChannelGetAttribute(record->hChannel, host::BASS_ATTRIB_PAN, &value);
    EXPECT_FLOAT_EQ(value, 0.7f);
}

TEST_F(AudioService, PositionFractions) {
    start();
    MemorySound sound(wav(500), AudioResource::kSample);  // 1000 bytes
    SoundChannel_Wrapper* record = audio->createChannel(&sound);
    host::BASS_ChannelSetPosition(record->hChannel, 500, host::BASS_POS_BYTE);
    EXPECT_FLOAT_EQ(record->channelGetPositionFraction(), 0.5f);
    record->channelSetPositionFraction(0.25f);
    EXPECT_EQ(host::BASS_ChannelGetPosition(record->hChannel, host::BASS_POS_BYTE), 250);
    record->channelSetPositionFraction(-1.0f);
    EXPECT_EQ(host::BASS_ChannelGetPosition(record->hChannel, host::BASS_POS_BYTE), 250);

    MemorySound empty(wav(0), AudioResource::kSample);
    SoundChannel_Wrapper* none = audio->createChannel(&empty);
    EXPECT_EQ(none->channelGetPositionFraction(), -1.0f) << "length 0";
    none->hChannel = 0;
    EXPECT_EQ(none->channelGetPositionFraction(), -1.0f) << "no channel";
}

TEST_F(AudioService, UpdatePrunesFinishedAndReplacedRecords) {
    start();
    MemorySound sound(wav(100), AudioResource::kSample, 1);
    SoundChannel_Wrapper* first = audio->createChannel(&sound);
    host::BASS_ChannelPlay(first->hChannel, false);
    SoundChannel_Wrapper* second = audio->createChannel(&sound);
    EXPECT_EQ(second->hChannel, first->hChannel) << "a playback cap of 1 hands the handle out again";
    EXPECT_EQ(first->pendingDelete, 1);
    EXPECT_EQ(records(0), 2);
    host::BASS_ChannelPlay(second->hChannel, false);
    audio->update();
    EXPECT_EQ(records(0), 1);
    EXPECT_EQ(audio->currentGroup(0)->firstChild, second);
    EXPECT_EQ(sound.findChannel(), second);

    render(1000);  // the sound ends
    audio->update();
    EXPECT_EQ(records(0), 0);
    EXPECT_EQ(sound.findChannel(), nullptr);

    SoundChannel_Wrapper* stopped = audio->createChannel(&sound);
    stopped->channelStop(0.0f);
    EXPECT_EQ(stopped->hChannel, 0u);
    audio->update();
    EXPECT_EQ(records(0), 0);
}

TEST_F(AudioService, StopWithAFadeSilencesThenPrunes) {
    start();
    MemorySound music(wav(80000), AudioResource::kStream);
    SoundChannel_Wrapper* record = audio->createChannel(&music);
    const std::uint32_t handle = record->hChannel;
    EXPECT_EQ(handle, music.pHandle) << "a stream plays on its own handle";
    host::BASS_ChannelPlay(handle, false);
    record->channelStop(1.0f);
    EXPECT_EQ(record->hChannel, 0u);
    EXPECT_EQ(host::BASS_ChannelIsActive(handle), host::BASS_ACTIVE_PLAYING) << "fading";
    render(44099);  // one second at the device rate
    EXPECT_EQ(host::BASS_ChannelIsActive(handle), host::BASS_ACTIVE_PLAYING);
    render(1);
    EXPECT_EQ(host::BASS_ChannelIsActive(handle), host::BASS_ACTIVE_STOPPED) << "silent when the fade ends";
    audio->update();
    EXPECT_EQ(records(1), 0);
}

TEST_F(AudioService, MinimisingSuspendsAndRestoringResumesWhereItWas) {
    start();
    audio->sampleVolume = 0.5f;
    audio->streamVolume = 0.25f;
    MemorySound music(wav(1000), AudioResource::kStream);  // 2000 bytes
    MemorySound paused(wav(1000), AudioResource::kStream);
    SoundChannel_Wrapper* playing = audio->createChannel(&music);
    SoundChannel_Wrapper* still = audio->createChannel(&paused);
    host::BASS_ChannelPlay(playing->hChannel, false);
    host::BASS_ChannelSetPosition(playing->hChannel, 800, host::BASS_POS_BYTE);  // 40 %
    host::BASS_ChannelSetPosition(still->hChannel, 400, host::BASS_POS_BYTE);

    audio->pauseAll(3, 2);
    EXPECT_EQ(host::BASS_GetConfig(host::BASS_CONFIG_GVOL_SAMPLE), 0u) << "silent while inactive";
    EXPECT_EQ(host::BASS_GetConfig(host::BASS_CONFIG_GVOL_STREAM), 0u);
    audio->pauseAll(2, 1);
    EXPECT_EQ(playing->bSuspended, 1);
    EXPECT_EQ(playing->hChannel, 0u);
    EXPECT_FLOAT_EQ(playing->positionFraction, 0.4f);
    EXPECT_EQ(playing->bWasPlaying, 1);
    EXPECT_EQ(still->bWasPlaying, 0);
    music.presentationChanged(2, 1);  // the device goes: the data is freed
    paused.presentationChanged(2, 1);
    EXPECT_EQ(music.pHandle, 0u);

    audio->pauseAll(1, 2);
    EXPECT_EQ(audio->bResumeChannels, 1);
    audio->pauseAll(2, 3);
    EXPECT_EQ(host::BASS_GetConfig(host::BASS_CONFIG_GVOL_SAMPLE), 5000u);
    EXPECT_EQ(host::BASS_GetConfig(host::BASS_CONFIG_GVOL_STREAM), 2500u);
    audio->update();
    EXPECT_EQ(audio->bResumeChannels, 0);
    EXPECT_EQ(music.loads, 2) << "reloaded on resume";
    ASSERT_NE(playing->hChannel, 0u);
    EXPECT_EQ(playing->bSuspended, 0);
    EXPECT_EQ(host::BASS_ChannelGetPosition(playing->hChannel, host::BASS_POS_BYTE), 800);
    EXPECT_EQ(host::BASS_ChannelIsActive(playing->hChannel), host::BASS_ACTIVE_PLAYING);
    EXPECT_EQ(records(1), 1) << "the one that was not playing is rebuilt and positioned, then pruned as stopped";
    EXPECT_EQ(host::BASS_ChannelGetPosition(paused.pHandle, host::BASS_POS_BYTE), 400);
}

TEST_F(AudioService, WithoutTickWhilePausedTheStepsMoveUpOne) {
    start();
    audio->tickWhilePaused = [] { return false; };
    MemorySound music(wav(1000), AudioResource::kStream);
    SoundChannel_Wrapper* record = audio->createChannel(&music);
    host::BASS_ChannelPlay(record->hChannel, false);
    audio->pauseAll(3, 2);
    EXPECT_EQ(record->bSuspended, 1) << "leaving level 3 suspends";
    audio->pauseAll(2, 3);
    EXPECT_EQ(audio->bResumeChannels, 1);
}
