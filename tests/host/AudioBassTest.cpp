/*
 * Drives the BASS-style C interface from device setup to mixed output, with a scripted backend in
 * place of sound hardware. The fixture installs that backend, a test initialises a device, loads a
 * generated WAV or Ogg sound, plays it and then pulls frames from the mixer itself. With the
 * scripted outputs, playback moves on by exactly the frames a test renders, so levels, byte
 * positions and end points can be checked to the frame. Device, handles and configuration are
 * shared by the whole process, so teardown has to undo them between tests.
 */
#include "host/audio/AudioBackend.h"
#include "host/audio/Bass.h"
#include "host/audio/Mixer.h"
#include "tests/host/AudioTestFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace host;

namespace {

// Real outputs as a script says: which open, which refuse. Nothing pulls from the mixer; tests render it.
struct Script {
    std::vector<std::string> names{"Default", "Speakers"};
    // Runs parallel to `names`: entry i decides whether opening output i succeeds. A test that
    // changes one list must keep the other as long, since open() looks up the index with at(),
    // which throws when out of range.
    std::vector<bool> works{true, true};
    // Holds every index tried, refused ones too, because open() records it before it looks at
    // `works`.
    std::vector<int> opened;
};

// Ignores pausing, so the silence expected after BASS_Stop has to come from the mixer side and not
// from the output.
class QuietOutput : public AudioOutput {
public:
    void setPaused(bool) override {}
};

class ScriptedBackend : public AudioBackend {
public:
    // Keeps a reference, not a copy: a test can change `works` after SetUp has installed the
    // backend and can read `opened` afterwards. The script must therefore outlive the backend.
    explicit ScriptedBackend(Script& script) : script(script) {}
    std::vector<AudioDeviceDescription> devices() override {
        std::vector<AudioDeviceDescription> list;
        // Index 0 alone is marked as the default, which is what BASS device 1 later reports as
        // BASS_DEVICE_DEFAULT.
        for (std::size_t i = 0; i < script.names.size(); ++i) list.push_back({script.names[i], "scripted", i == 0});
        return list;
    }
    // `index` counts real outputs from 0, while BASS numbers them from 1 because its device 0 is
    // the silent one: BASS_Init(2, ...) arrives here as index 1.
    std::unique_ptr<AudioOutput> open(int index, Mixer&, std::string& error) override {
        script.opened.push_back(index);
        if (script.works.at(std::size_t(index))) return std::make_unique<QuietOutput>();
        // The fallback test finds this text again in brackets in the line written to stderr.
        error = "refused";
        return nullptr;
    }

private:
    Script& script;
};

// 16-bit mono at `rate` whose every sample is `value`.
std::vector<std::uint8_t> constantWav(int rate, int frames, std::int16_t value) {
    std::vector<std::uint8_t> data;
    for (int i = 0; i < frames; ++i) {
        // WAV stores 16-bit samples low byte first: 0x4000 becomes 00 40.
        data.push_back(std::uint8_t(value & 0xff));
        data.push_back(std::uint8_t((value >> 8) & 0xff));
    }
    return audioTestMakeWav(1, rate, 16, data);
}

class AudioBass : public ::testing::Test {
protected:
    void SetUp() override { setAudioBackend(std::make_unique<ScriptedBackend>(script)); }
    void TearDown() override {
        // Frees the device while the backend that opened its output is still installed. The result
        // is ignored, as a test may have freed the device already or never started one.
        BASS_Free();
        // Volumes can be set without a device and survive its start, so they are put back to full
        // here, or a later test would render too quietly.
        BASS_SetConfig(BASS_CONFIG_GVOL_SAMPLE, 10000);
        BASS_SetConfig(BASS_CONFIG_GVOL_STREAM, 10000);
        // Done before `script` is destroyed, to which the scripted backend holds a reference.
        setAudioBackend(nullptr);
    }

    // At the default 8000 Hz the 8 kHz test sounds need no resampling: one rendered frame uses up
    // one source frame, and 8 frames are 1 ms.
    void init(std::uint32_t rate = 8000) { ASSERT_TRUE(BASS_Init(-1, rate, 0, nullptr, nullptr)) << BASS_ErrorGetCode(); }

    // Returns interleaved stereo, with the left value of frame i at 2 * i and the right one at 2 *
    // i + 1. Each call also moves the playing channels on by `frames`, so a call whose result is
    // dropped still counts as time passing.
    std::vector<float> render(int frames) {
        std::vector<float> out(std::size_t(frames) * 2);
        bassMixer()->render(out.data(), frames);
        return out;
    }

    HSAMPLE loadSample(const std::vector<std::uint8_t>& file, std::uint32_t max, std::uint32_t flags) {
        return BASS_SampleLoad(true, file.data(), 0, std::uint32_t(file.size()), max, flags);
    }

    Script script;
};

}  // namespace

TEST_F(AudioBass, VersionConfigurationAndErrorCodes) {
    EXPECT_GE(BASS_GetVersion(), 0x02041015u);
    EXPECT_FALSE(BASS_SetConfig(9999, 1));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLPARAM);
    EXPECT_TRUE(BASS_SetConfig(BASS_CONFIG_DEV_DEFAULT, 1));
    EXPECT_TRUE(BASS_SetConfig(BASS_CONFIG_UNICODE, 1));
    // A successful call resets the code, so the ILLPARAM from the unknown option above is gone.
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_OK);
    EXPECT_EQ(BASS_GetConfig(BASS_CONFIG_UNICODE), 1u);
    EXPECT_TRUE(BASS_SetConfig(BASS_CONFIG_GVOL_SAMPLE, 25000));
    EXPECT_EQ(BASS_GetConfig(BASS_CONFIG_GVOL_SAMPLE), 10000u) << "clamped to 0..10000";

    // Nothing works before a device is initialised.
    const auto wav = constantWav(8000, 10, 100);
    // The file itself is valid, so the missing device is the one reason left to refuse it.
    EXPECT_EQ(loadSample(wav, 1, 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_INIT);
    EXPECT_FALSE(BASS_Free());
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_INIT);
    BASS_INFO info;
    EXPECT_FALSE(BASS_GetInfo(&info));
    EXPECT_FALSE(BASS_ChannelPlay(12345, false));
    // A channel call looks at its handle first: without a device the error is still HANDLE, not
    // INIT.
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
}

TEST_F(AudioBass, DevicesAreListedWithTheSilentOneFirst) {
    BASS_DEVICEINFO info;
    ASSERT_TRUE(BASS_GetDeviceInfo(0, &info));
    EXPECT_STREQ(info.name, "No sound");
    // The silent device has no driver behind it, so callers must expect a null pointer here.
    EXPECT_EQ(info.driver, nullptr);
    EXPECT_EQ(info.flags, BASS_DEVICE_ENABLED);
    ASSERT_TRUE(BASS_GetDeviceInfo(1, &info));
    EXPECT_STREQ(info.name, "Default");
    EXPECT_STREQ(info.driver, "scripted");
    EXPECT_EQ(info.flags, BASS_DEVICE_ENABLED | BASS_DEVICE_DEFAULT);
    ASSERT_TRUE(BASS_GetDeviceInfo(2, &info));
    EXPECT_STREQ(info.name, "Speakers");
    EXPECT_EQ(info.flags, BASS_DEVICE_ENABLED);
    EXPECT_FALSE(BASS_GetDeviceInfo(3, &info)) << "false after the last device";
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_DEVICE);

    ASSERT_TRUE(BASS_Init(2, 44100, 0, nullptr, nullptr));
    ASSERT_TRUE(BASS_GetDeviceInfo(2, &info));
    // The flag reflects the state at the time of the query: the same device reported just ENABLED
    // before BASS_Init.
    EXPECT_EQ(info.flags, BASS_DEVICE_ENABLED | BASS_DEVICE_INIT);
    // One device at a time: even a different, working device is refused until BASS_Free.
    EXPECT_FALSE(BASS_Init(1, 44100, 0, nullptr, nullptr));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ALREADY);
    BASS_INFO caps;
    ASSERT_TRUE(BASS_GetInfo(&caps));
    EXPECT_EQ(caps.freq, 44100u);
    EXPECT_EQ(caps.speakers, 2u);
    // Masked, so that other capability bits may be set without failing the test.
    EXPECT_EQ(caps.flags & DSCAPS_EMULDRIVER, DSCAPS_EMULDRIVER);
}

TEST_F(AudioBass, FailingDevicesFallBackToTheSilentDevice) {
    // Takes effect although the backend is already installed, since it reads the script by
    // reference.
    script.works = {false, false};
    // The attempt order of the audio service: the default, then each real device, then silence.
    for (int device : {-1, 1, 2}) {
        EXPECT_FALSE(BASS_Init(device, 44100, 0, nullptr, nullptr)) << device;
        // DRIVER on every round also shows that a failed attempt leaves no device behind;
        // otherwise the next one would report ALREADY.
        EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_DRIVER) << device;
    }
    EXPECT_EQ(script.opened, (std::vector<int>{0, 0, 1})) << "−1 is the default output, the first real one";
    // Number 5 is beyond the list, so the error is DEVICE: no such output, as opposed to one that
    // refused to open.
    EXPECT_FALSE(BASS_Init(5, 44100, 0, nullptr, nullptr));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_DEVICE);
    // Capturing starts after the failed attempts, so the expected line has to be written by the
    // silent start itself, with the reason kept from an earlier refusal.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(BASS_Init(0, 44100, 0, nullptr, nullptr)) << "the silent device always starts";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(program_invocation_short_name) +
                                                          ": sound is off: no sound device could be opened (refused)\n")
        << "one line says why once silence takes over";
    BASS_DEVICEINFO info;
    ASSERT_TRUE(BASS_GetDeviceInfo(0, &info));
    EXPECT_EQ(info.flags, BASS_DEVICE_ENABLED | BASS_DEVICE_INIT);
    EXPECT_TRUE(BASS_Update(100));

    // Sounds still load and play (unheard), and time moves them on.
    const auto wav = constantWav(44100, 441, 1000);
    const HSAMPLE sample = loadSample(wav, 1, 0);
    ASSERT_NE(sample, 0u);
    const HCHANNEL channel = BASS_SampleGetChannel(sample, 0);
    ASSERT_TRUE(BASS_ChannelPlay(channel, false));
    EXPECT_EQ(BASS_ChannelIsActive(channel), BASS_ACTIVE_PLAYING);
    EXPECT_TRUE(BASS_Free());
    // A released handle also reads as STOPPED; the error code is what tells it from a channel that
    // merely finished.
    EXPECT_EQ(BASS_ChannelIsActive(channel), BASS_ACTIVE_STOPPED);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE) << "freeing the device releases every handle";
}

TEST_F(AudioBass, SdlOutputStartsOnTheDummyDriver) {
    // The last argument 0 keeps a driver already chosen in the environment; the dummy is used when
    // none is set.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Removes the scripted backend that SetUp installed. This has to come before BASS_Init, which
    // would otherwise open a scripted output.
    setAudioBackend(nullptr);
    ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr)) << BASS_ErrorGetCode();
    BASS_DEVICEINFO info;
    ASSERT_TRUE(BASS_GetDeviceInfo(1, &info));
    EXPECT_STREQ(info.name, "Default");
    EXPECT_NE(info.flags & BASS_DEVICE_INIT, 0u);
    EXPECT_TRUE(BASS_Stop());
    EXPECT_TRUE(BASS_Start());
    EXPECT_TRUE(BASS_Free());
}

TEST_F(AudioBass, SampleInformationAndLengthsInBytes) {
    init();
    const auto wav = constantWav(8000, 800, 0x4000);
    const HSAMPLE sample = loadSample(wav, 2, BASS_SAMPLE_OVER_POS | BASS_SAMPLE_VAM);
    ASSERT_NE(sample, 0u);
    BASS_SAMPLE info;
    ASSERT_TRUE(BASS_SampleGetInfo(sample, &info));
    EXPECT_EQ(info.freq, 8000u);
    // 800 mono frames of 2 bytes each.
    EXPECT_EQ(info.length, 1600u);
    EXPECT_EQ(info.chans, 1u);
    EXPECT_EQ(info.max, 2u);
    const HCHANNEL channel = BASS_SampleGetChannel(sample, 0);
    ASSERT_NE(channel, 0u);
    EXPECT_EQ(BASS_ChannelGetLength(channel, BASS_POS_BYTE), 1600);
    // One second is 8000 frames * 2 bytes = 16000 bytes, so 1600 bytes last 0.1 s and 0.05 s is
    // 800 bytes.
    EXPECT_DOUBLE_EQ(BASS_ChannelBytes2Seconds(channel, 1600), 0.1);
    EXPECT_EQ(BASS_ChannelSeconds2Bytes(channel, 0.05), 800);
    // Lengths report failure as -1, because 0 would be a possible length. An unsupported mode
    // gives NOTAVAIL although the handle is good.
    EXPECT_EQ(BASS_ChannelGetLength(channel, 7), -1);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_NOTAVAIL);

    EXPECT_EQ(loadSample(wav, 0, 0), 0u) << "a sample must allow at least one playback";
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLPARAM);

    ASSERT_TRUE(BASS_SampleFree(sample));
    // The conversion needs the channel's rate and layout, so a dead handle cannot be converted and
    // yields a negative time.
    EXPECT_LT(BASS_ChannelBytes2Seconds(channel, 0), 0.0) << "the sample's channels go with it";
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
    EXPECT_FALSE(BASS_SampleGetInfo(sample, &info));
    EXPECT_EQ(BASS_SampleGetChannel(sample, 0), 0u);
}

TEST_F(AudioBass, SamplePlaysAtItsLengthLevelAndFrequency) {
    init();
    const auto wav = constantWav(8000, 800, 0x4000);  // 0.1 s at half scale
    const HSAMPLE sample = loadSample(wav, 1, 0);
    HCHANNEL channel = BASS_SampleGetChannel(sample, 0);
    float value = 0;
    ASSERT_TRUE(BASS_ChannelGetAttribute(channel, BASS_ATTRIB_FREQ, &value));
    EXPECT_FLOAT_EQ(value, 8000.0f);
    ASSERT_TRUE(BASS_ChannelPlay(channel, false));
    auto out = render(1000);
    // 0x4000 is 16384, and 16384 / 32768 = 0.5. A centred mono sound reaches both sides at full
    // level, hence the same value on the right below.
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[2 * 799 + 1], 0.5f);
    // Frame 799 was the last of 800, so frame 800 is already silent.
    EXPECT_FLOAT_EQ(out[2 * 800], 0.0f);
    EXPECT_EQ(BASS_ChannelIsActive(channel), BASS_ACTIVE_STOPPED);
    // A finished channel stays at its end; it is not rewound by finishing.
    EXPECT_EQ(BASS_ChannelGetPosition(channel, BASS_POS_BYTE), 1600);

    // Half the frequency plays twice as long; 0 is the sample's own rate again.
    channel = BASS_SampleGetChannel(sample, 0);
    // 4000 of 8000 Hz advances half a source frame per output frame, so 800 frames last 1600.
    ASSERT_TRUE(BASS_ChannelSetAttribute(channel, BASS_ATTRIB_FREQ, 4000.0f));
    ASSERT_TRUE(BASS_ChannelSetAttribute(channel, BASS_ATTRIB_VOL, 0.5f));
    ASSERT_TRUE(BASS_ChannelSetAttribute(channel, BASS_ATTRIB_PAN, 1.0f));
    ASSERT_TRUE(BASS_ChannelPlay(channel, false));
    out = render(2000);
    EXPECT_FLOAT_EQ(out[2 * 1598], 0.0f) << "panned hard right";
    // 0.5 from the sample times volume 0.5. Panning hard right silences the left and leaves the
    // right side unchanged.
    EXPECT_FLOAT_EQ(out[2 * 1598 + 1], 0.25f);
    EXPECT_FLOAT_EQ(out[2 * 1601 + 1], 0.0f);
    ASSERT_TRUE(BASS_ChannelSetAttribute(channel, BASS_ATTRIB_FREQ, 0.0f));
    ASSERT_TRUE(BASS_ChannelGetAttribute(channel, BASS_ATTRIB_FREQ, &value));
    EXPECT_FLOAT_EQ(value, 8000.0f);
    ASSERT_TRUE(BASS_ChannelGetAttribute(channel, BASS_ATTRIB_VOL, &value));
    EXPECT_FLOAT_EQ(value, 0.5f);

    EXPECT_FALSE(BASS_ChannelSetAttribute(channel, 99, 1.0f));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLTYPE);
    // The attribute is valid here, so the unknown handle alone causes the error.
    EXPECT_FALSE(BASS_ChannelSetAttribute(channel + 1000, BASS_ATTRIB_VOL, 1.0f));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
}

TEST_F(AudioBass, PlaybackCapTakesOverTheOldestChannel) {
    init();
    const auto wav = constantWav(8000, 800, 0x4000);
    const HSAMPLE sample = loadSample(wav, 2, BASS_SAMPLE_OVER_POS);
    const HCHANNEL first = BASS_SampleGetChannel(sample, 0);
    ASSERT_TRUE(BASS_ChannelPlay(first, false));
    // Gives the first play a lead of 100 frames, so it is clearly the oldest when the cap is
    // reached.
    render(100);
    const HCHANNEL second = BASS_SampleGetChannel(sample, 0);
    ASSERT_NE(second, first);
    ASSERT_TRUE(BASS_ChannelPlay(second, false));
    // Both plays add up without scaling: 0.5 + 0.5 = 1.0.
    EXPECT_FLOAT_EQ(render(10)[0], 1.0f) << "two plays mix";
    const HCHANNEL third = BASS_SampleGetChannel(sample, 0);
    EXPECT_EQ(third, first) << "at the cap the oldest play is taken over, under its old handle";
    EXPECT_EQ(BASS_ChannelIsActive(third), BASS_ACTIVE_STOPPED) << "and stopped, rewound, ready to play anew";
    EXPECT_EQ(BASS_ChannelGetPosition(third, BASS_POS_BYTE), 0);
    EXPECT_EQ(BASS_ChannelIsActive(second), BASS_ACTIVE_PLAYING);
    ASSERT_TRUE(BASS_ChannelPlay(third, false));
    // By now the second play has rendered 10 frames and the restarted one none.
    EXPECT_EQ(BASS_SampleGetChannel(sample, 0), second) << "now the second play is the oldest";

    // Without the take-over flag the cap refuses; a finished channel is handed out again.
    const HSAMPLE single = loadSample(wav, 1, 0);
    const HCHANNEL only = BASS_SampleGetChannel(single, 0);
    ASSERT_TRUE(BASS_ChannelPlay(only, false));
    EXPECT_EQ(BASS_SampleGetChannel(single, 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_NOCHAN);
    // Longer than the 800 frames of the sound, so the play ends and frees its place under the cap.
    render(1000);
    EXPECT_EQ(BASS_SampleGetChannel(single, 0), only);
}

TEST_F(AudioBass, GlobalSampleAndStreamVolumes) {
    ASSERT_TRUE(BASS_SetConfig(BASS_CONFIG_GVOL_STREAM, 2500));  // set before the device: kept
    init();
    const auto wav = constantWav(8000, 800, 0x4000);
    const HSAMPLE sample = loadSample(wav, 1, 0);
    const HCHANNEL channel = BASS_SampleGetChannel(sample, 0);
    const HSTREAM stream = BASS_StreamCreateFile(true, wav.data(), 0, wav.size(), 0);
    ASSERT_NE(stream, 0u);
    ASSERT_TRUE(BASS_ChannelPlay(channel, false));
    // Set after the play began, so the new volume has to reach channels that are already sounding:
    // 0.5 * 5000 / 10000 = 0.25.
    ASSERT_TRUE(BASS_SetConfig(BASS_CONFIG_GVOL_SAMPLE, 5000));
    EXPECT_FLOAT_EQ(render(1)[0], 0.25f);
    // Silences the sample so that the next value comes from the stream alone.
    ASSERT_TRUE(BASS_ChannelStop(channel));
    ASSERT_TRUE(BASS_ChannelPlay(stream, false));
    // 0.5 * 2500 / 10000 = 0.125; the sample volume of 5000 must not be applied as well.
    EXPECT_FLOAT_EQ(render(1)[0], 0.125f);
    ASSERT_TRUE(BASS_SetConfig(BASS_CONFIG_GVOL_STREAM, 0));
    EXPECT_FLOAT_EQ(render(1)[0], 0.0f);
    EXPECT_EQ(BASS_GetConfig(BASS_CONFIG_GVOL_SAMPLE), 5000u);
    EXPECT_EQ(BASS_GetConfig(BASS_CONFIG_GVOL_STREAM), 0u);
}

TEST_F(AudioBass, OggStreamLoopsAndReportsPositionsInBytes) {
    // Matches the rate of the file, so that rendered and source frames correspond one to one.
    init(44100);
    const auto ogg = audioTestEncodeOgg(1, 44100, 4410, 440.0, 0.5f);
    const HSTREAM looped = BASS_StreamCreateFile(true, ogg.data(), 0, ogg.size(), BASS_SAMPLE_LOOP);
    ASSERT_NE(looped, 0u) << BASS_ErrorGetCode();
    float rate = 0;
    ASSERT_TRUE(BASS_ChannelGetAttribute(looped, BASS_ATTRIB_FREQ, &rate));
    EXPECT_FLOAT_EQ(rate, 44100.0f);
    // Positions count 16-bit samples even for Ogg: 4410 mono frames * 2 bytes = 8820.
    EXPECT_EQ(BASS_ChannelGetLength(looped, BASS_POS_BYTE), 8820);
    ASSERT_TRUE(BASS_ChannelPlay(looped, false));
    render(10000);
    EXPECT_EQ(BASS_ChannelIsActive(looped), BASS_ACTIVE_PLAYING);
    // Two full passes use 8820 frames and leave 1180, which is byte 2360.
    EXPECT_EQ(BASS_ChannelGetPosition(looped, BASS_POS_BYTE), std::int64_t(10000 % 4410) * 2);

    ASSERT_TRUE(BASS_ChannelSetPosition(looped, 1001, BASS_POS_BYTE));
    EXPECT_EQ(BASS_ChannelGetPosition(looped, BASS_POS_BYTE), 1000) << "rounded down to a whole frame";
    // The end is at 8820, so this is one whole frame past it.
    EXPECT_FALSE(BASS_ChannelSetPosition(looped, 8822, BASS_POS_BYTE));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_POSITION);
    ASSERT_TRUE(BASS_ChannelPlay(looped, true));
    EXPECT_EQ(BASS_ChannelGetPosition(looped, BASS_POS_BYTE), 0) << "restart rewinds";
    ASSERT_TRUE(BASS_StreamFree(looped));
    EXPECT_EQ(BASS_ChannelIsActive(looped), BASS_ACTIVE_STOPPED);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);

    const HSTREAM once = BASS_StreamCreateFile(true, ogg.data(), 0, ogg.size(), 0);
    ASSERT_TRUE(BASS_ChannelPlay(once, false));
    // One frame short of the end, so that the single frame rendered next decides when the channel
    // stops.
    render(4409);
    EXPECT_EQ(BASS_ChannelIsActive(once), BASS_ACTIVE_PLAYING);
    render(1);
    EXPECT_EQ(BASS_ChannelIsActive(once), BASS_ACTIVE_STOPPED) << "ends after exactly its length";
    EXPECT_EQ(BASS_ChannelGetPosition(once, BASS_POS_BYTE), 8820);
}

TEST_F(AudioBass, NegativeVolumeSlideStopsTheChannel) {
    init();
    // One second of sound, ten times the slide, so that the stop below cannot come from reaching
    // the end.
    const auto wav = constantWav(8000, 8000, 0x4000);
    const HSTREAM stream = BASS_StreamCreateFile(true, wav.data(), 0, wav.size(), 0);
    ASSERT_TRUE(BASS_ChannelPlay(stream, false));
    // A negative target means fade to silence and then stop, while a target of 0 would just fade.
    // 100 ms at 8000 Hz are 800 frames.
    ASSERT_TRUE(BASS_ChannelSlideAttribute(stream, BASS_ATTRIB_VOL, -0.001f, 100));  // 800 frames
    EXPECT_TRUE(BASS_ChannelIsSliding(stream, BASS_ATTRIB_VOL));
    auto out = render(400);
    // Half the volume of a 0.5 sample. The tolerance covers the target lying slightly below 0 and
    // the position within a step.
    EXPECT_NEAR(out[2 * 399], 0.25f, 0.001f) << "halfway down";
    // Brings the total to 799 frames, one before the slide ends.
    render(399);
    EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_PLAYING);
    render(1);
    EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_STOPPED);
    EXPECT_FALSE(BASS_ChannelIsSliding(stream, BASS_ATTRIB_VOL));

    // A slide of 0 ms to the same level cancels a fade in progress.
    ASSERT_TRUE(BASS_ChannelSetAttribute(stream, BASS_ATTRIB_VOL, 0.0f));
    ASSERT_TRUE(BASS_ChannelPlay(stream, false));
    ASSERT_TRUE(BASS_ChannelSlideAttribute(stream, BASS_ATTRIB_VOL, 1.0f, 2000));
    // 10 of 16000 frames, so the fade is still running when it is cancelled.
    render(10);
    ASSERT_TRUE(BASS_ChannelSetAttribute(stream, BASS_ATTRIB_VOL, 0.5f));
    ASSERT_TRUE(BASS_ChannelSlideAttribute(stream, BASS_ATTRIB_VOL, 0.5f, 0));
    EXPECT_FALSE(BASS_ChannelIsSliding(stream, BASS_ATTRIB_VOL));
    // Frame 99 instead of 0 gives a leftover fade time to show itself; the level must still be 0.5
    // * 0.5.
    EXPECT_FLOAT_EQ(render(100)[2 * 99], 0.25f);
}

TEST_F(AudioBass, StopAndStartHoldTheWholeOutput) {
    init();
    const auto wav = constantWav(8000, 800, 0x4000);
    const HSTREAM stream = BASS_StreamCreateFile(true, wav.data(), 0, wav.size(), 0);
    ASSERT_TRUE(BASS_ChannelPlay(stream, false));
    render(100);
    ASSERT_TRUE(BASS_Stop());
    EXPECT_FLOAT_EQ(render(100)[0], 0.0f);
    // 100 frames of 2 bytes were played before the stop; the 100 rendered while held do not count.
    EXPECT_EQ(BASS_ChannelGetPosition(stream, BASS_POS_BYTE), 200);
    EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_PLAYING) << "held, not stopped";
    ASSERT_TRUE(BASS_Start());
    EXPECT_FLOAT_EQ(render(1)[0], 0.5f);
    EXPECT_EQ(BASS_ChannelGetPosition(stream, BASS_POS_BYTE), 202);
}

TEST_F(AudioBass, BadFilesAreRefusedWithAnErrorCode) {
    init();
    const std::string junk = "this is not a sound file at all";
    EXPECT_EQ(BASS_SampleLoad(true, junk.data(), 0, std::uint32_t(junk.size()), 1, 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEFORM);
    auto wav = constantWav(8000, 100, 1);
    // Offset 40 is the low byte of the data size. 100 frames make 200 bytes; 0xff turns that into
    // 255, which is 55 more than the file holds.
    wav[40] = 0xff;  // data size beyond the file
    EXPECT_EQ(BASS_StreamCreateFile(true, wav.data(), 0, wav.size(), 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEFORM);
    EXPECT_EQ(BASS_SampleLoad(true, nullptr, 0, 10, 1, 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLPARAM);
    EXPECT_EQ(BASS_StreamCreateFile(false, "/nonexistent/sound.ogg", 0, 0, 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEOPEN);

    // From a file on disk, with an offset into it.
    const auto path = std::filesystem::temp_directory_path() / ("audio-bass-test-" + std::to_string(getpid()) + ".bin");
    {
        // The inner scope closes the stream, so all bytes are on disk before the file is loaded.
        std::ofstream out(path, std::ios::binary);
        out << "JUNK";
        const auto good = constantWav(8000, 100, 0x2000);
        out.write(reinterpret_cast<const char*>(good.data()), std::streamsize(good.size()));
    }
    // Offset 4 skips "JUNK", and a length of 0 means up to the end of the file.
    const HSAMPLE sample = BASS_SampleLoad(false, path.c_str(), 4, 0, 1, 0);
    // Removed before the assertions, so a failing test leaves no file behind. The sample no longer
    // needs it once it is loaded.
    std::filesystem::remove(path);
    ASSERT_NE(sample, 0u) << BASS_ErrorGetCode();
    BASS_SAMPLE info;
    ASSERT_TRUE(BASS_SampleGetInfo(sample, &info));
    EXPECT_EQ(info.length, 200u);
}
