/*
 * Checks the sound classes from WAV bytes to mixed samples without any audio hardware. One test
 * calls the header parser directly; the fixture tests make a device on a scripted backend, and
 * most write WAV files to a scratch folder and load them. Playback moves on only when a test
 * renders the mixer into memory, so positions and endings do not depend on the clock. The backend
 * must be set before the device is made, and sounds are released before their device.
 */
#include "classic/engine/Sound.h"
#include "classic/engine/VekFileManager.h"
#include "classic/engine/VekSound.h"

#include "host/audio/AudioBackend.h"
#include "host/audio/Mixer.h"
#include "tests/classic/SurfaceTestDisplay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The least a backend can hand out: it ignores pausing and never asks the mixer for samples.
class SoundQuietOutput : public host::AudioOutput {
public:
    void setPaused(bool) override {}
};

// One output that is there or not; nothing pulls from the mixer, the tests render it into memory.
class ScriptedBackend : public host::AudioBackend {
public:
    explicit ScriptedBackend(bool present) : present(present) {}
    // The empty list is what makes the output count as missing; the test without a device then
    // expects a null ds.
    std::vector<host::AudioDeviceDescription> devices() override {
        if (!present) return {};
        return {{"Default", "scripted", true}};
    }
    std::unique_ptr<host::AudioOutput> open(int, host::Mixer&, std::string&) override {
        return std::make_unique<SoundQuietOutput>();
    }

private:
    bool present;
};

// What matters is that the handle is not null: with a null window the device constructor fails on
// its cooperative level.
host::HWND soundWindow() { return reinterpret_cast<host::HWND>(std::uintptr_t(0x1000)); }

// Low byte first, as WAV files need it: 22050 is 0x5622 and becomes 0x22, 0x56.
void put16(std::vector<std::uint8_t>& out, int v) {
    out.push_back(std::uint8_t(v & 0xFF));
    out.push_back(std::uint8_t((v >> 8) & 0xFF));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t((v >> (8 * i)) & 0xFF));
}

// A WAV file of the fixed 44-byte layout. `bitsField` is what the header claims; the program ignores
// it and derives the bits from the block align.
std::vector<std::uint8_t> wav(int channels, int blockAlign, int rate, const std::vector<std::uint8_t>& data,
                              int bitsField = 16, std::uint32_t dataSizeField = 0xFFFFFFFF) {
    // The order of the writes fixes the offsets: channels at 22, rate at 24, block align at 32,
    // bits at 34, "data" at 36, its size at 40 and the samples from 44.
    std::vector<std::uint8_t> out = {'R', 'I', 'F', 'F'};
    // The RIFF size leaves out its own first eight bytes: 44 + data - 8 = 36 + data.
    put32(out, std::uint32_t(36 + data.size()));
    for (char c : std::string("WAVEfmt ")) out.push_back(std::uint8_t(c));
    put32(out, 16);
    put16(out, 1);
    put16(out, channels);
    put32(out, std::uint32_t(rate));
    put32(out, std::uint32_t(rate * blockAlign));
    put16(out, blockAlign);
    put16(out, bitsField);
    for (char c : std::string("data")) out.push_back(std::uint8_t(c));
    // 0xFFFFFFFF stands for the real size; any other value is written as given, so a header can
    // claim more data than the file holds.
    put32(out, dataSizeField == 0xFFFFFFFF ? std::uint32_t(data.size()) : dataSizeField);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// Mono 16-bit samples of one constant value.
std::vector<std::uint8_t> constant16(int frames, int value) {
    std::vector<std::uint8_t> data;
    for (int i = 0; i < frames; ++i) put16(data, value);
    return data;
}

class ClassicSound : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep apart the folders of tests that run at the same
        // time.
        folder = std::filesystem::temp_directory_path() /
                 ("classic-sound-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        host::setDirectSoundBackend(std::make_unique<ScriptedBackend>(true));
    }
    void TearDown() override {
        // The sounds were given a raw pointer to the device, so they have to go before it.
        sounds.clear();
        device.reset();
        host::setDirectSoundBackend(nullptr);
        std::filesystem::remove_all(folder);
    }

    // The tests call this themselves, after SetUp, so that one of them can swap the backend first.
    // Both callbacks only record what they are told and return; they capture this, so the device
    // must not outlive the fixture.
    void makeDevice() {
        device = std::make_unique<classic::VekSound>(
            soundWindow(), [this](const std::string& line) { log.push_back(line); },
            [this](const std::string& where, const std::string& text, int) { fatal.push_back(where + "|" + text); });
    }

    std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const std::string path = (folder / name).string();
        // The temporary stream closes at the end of the statement, so the file is complete before
        // its path is handed back.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }

    // When the constructor throws, nothing is added to the list. The returned reference stays
    // valid as the list grows, because the vector holds pointers. The sound gets the address of
    // soundEnabled, so a test can flip the switch after loading.
    classic::Sound& load(const std::string& path) {
        sounds.push_back(std::make_unique<classic::Sound>(&display, device.get(), path, &soundEnabled));
        return *sounds.back();
    }

    // The samples are interleaved stereo: frame n has its left value at 2n and its right value at
    // 2n + 1. Each call also moves the playing sounds on.
    std::vector<float> render(int frames) {
        std::vector<float> out(std::size_t(frames) * 2);
        device->ds->mixer().render(out.data(), frames);
        return out;
    }

    std::filesystem::path folder;
    std::vector<std::string> log;
    std::vector<std::string> fatal;
    classic::testing::TestDisplay display;
    std::unique_ptr<classic::VekSound> device;
    std::vector<std::unique_ptr<classic::Sound>> sounds;
    std::uint8_t soundEnabled = 1;
};

}  // namespace

TEST(ClassicSoundHeader, BitsPerSampleComeFromTheBlockAlign) {
    // In each case the bits field contradicts the true depth of 8 * blockAlign / channels. Two
    // channels with block align 4 have 2 bytes a sample, so 16 bits are expected although the
    // field says 8.
    struct Case {
        int channels, blockAlign, bitsField, expectedBits;
    } cases[] = {{1, 1, 16, 8}, {2, 4, 8, 16}, {1, 2, 8, 16}, {2, 2, 16, 8}};
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> file = wav(c.channels, c.blockAlign, 11025, {0, 0, 0, 0}, c.bitsField);
        std::uint8_t bytes[classic::Sound::headerSize];
        std::copy(file.begin(), file.begin() + classic::Sound::headerSize, bytes);
        const classic::Sound::WavHeader header = classic::Sound::parseHeader(bytes);
        EXPECT_EQ(header.channels, c.channels);
        EXPECT_EQ(header.samplesPerSec, 11025u);
        EXPECT_EQ(header.dataSize, 4u);
        const host::WAVEFORMATEX format = classic::Sound::bufferFormat(header);
        EXPECT_EQ(format.wBitsPerSample, c.expectedBits) << c.channels << " channels, block align " << c.blockAlign;
        EXPECT_EQ(format.nAvgBytesPerSec, 11025u * c.blockAlign);
        EXPECT_EQ(format.cbSize, 0);
    }
}

TEST_F(ClassicSound, DeviceSetsTheClassicPrimaryFormat) {
    makeDevice();
    ASSERT_NE(device->ds, nullptr);
    ASSERT_NE(device->primary, nullptr);
    host::WAVEFORMATEX format;
    ASSERT_EQ(device->primary->GetFormat(&format), host::DS_OK);
    EXPECT_EQ(format.nChannels, 2);
    EXPECT_EQ(format.nSamplesPerSec, 22050u);
    EXPECT_EQ(format.wBitsPerSample, 16);
    // Comparing the whole list also shows that no further line, such as a warning, was logged.
    EXPECT_EQ(log, std::vector<std::string>{"Creating VekSound object..."});
}

TEST_F(ClassicSound, LoadsTheDataIntoABufferOfItsFormat) {
    makeDevice();
    classic::Sound& s = load(write("mono8.wav", wav(1, 1, 22050, std::vector<std::uint8_t>(300, 200), 16)));
    ASSERT_NE(s.buffer, nullptr);
    host::WAVEFORMATEX format;
    s.buffer->GetFormat(&format);
    EXPECT_EQ(format.wBitsPerSample, 8) << "block align 1 over 1 channel, whatever the header says";
    EXPECT_EQ(display.lines.back(), "Loading sound file [" + (folder / "mono8.wav").string() + "], 300 bytes .");
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(fatal.empty());
}

TEST_F(ClassicSound, PlaysOnceWithPanAndEnds) {
    makeDevice();
    classic::Sound& s = load(write("tone.wav", wav(1, 2, 44100, constant16(1000, 16000))));
    s.playOnce(host::DSBPAN_LEFT);
    EXPECT_TRUE(s.isPlaying());
    std::vector<float> out = render(500);
    // Index 200 is the left value of frame 100, and 201 the right value of the same frame.
    EXPECT_GT(out[200], 0.2f) << "left";
    EXPECT_NEAR(out[201], 0.0f, 1e-3f) << "right is silent at full left pan";

    // Pan counts in hundredths of a decibel, so -2500 leaves the right side at 10^(-25/20), about
    // 0.056 of the left.
    s.playOnce(-2500);  // a quarter to the left, as a sprite left of the centre plays it
    out = render(100);
    EXPECT_NEAR(out[20], 16000.0f / 32768.0f, 1e-3f) << "the near side keeps its level";
    EXPECT_NEAR(out[21] / out[20], std::pow(10.0f, -25.0f / 20.0f), 1e-3f) << "the far side 25 dB down";

    render(2000);
    EXPECT_FALSE(s.isPlaying()) << "played once, not looping";
}

TEST_F(ClassicSound, PlayingAgainRestartsTheOneVoice) {
    makeDevice();
    classic::Sound& s = load(write("tone.wav", wav(1, 2, 44100, constant16(1000, 16000))));
    s.playOnce();
    const float single = render(300)[100];
    s.playOnce();
    // The 99 is a marker: a 0 afterwards can only have been written by the call.
    host::DWORD play = 99, write = 0;
    s.buffer->GetCurrentPosition(&play, &write);
    EXPECT_EQ(play, 0u) << "rewound to the start";
    // Index 100 is the left value of frame 50 of the constant tone. A second voice added to the
    // first would double it.
    EXPECT_FLOAT_EQ(render(300)[100], single) << "the two plays never overlap";
    render(800);
    EXPECT_FALSE(s.isPlaying()) << "the restart plays the whole sound once more, then ends";
}

TEST_F(ClassicSound, LoopingPlaysOnUntilStopped) {
    makeDevice();
    classic::Sound& s = load(write("loop.wav", wav(1, 2, 44100, constant16(100, 8000))));
    s.playLooping();
    // The sound is 100 frames long, so this passes its end several times.
    render(1000);
    EXPECT_TRUE(s.isPlaying());
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    const std::vector<float> out = render(50);
    EXPECT_EQ(out[10], 0.0f);
}

TEST_F(ClassicSound, SwitchedOffSoundNeitherPlaysNorReportsPlaying) {
    makeDevice();
    classic::Sound& s = load(write("tone.wav", wav(1, 2, 44100, constant16(1000, 16000))));
    // The loop has to run before the switch goes off: isPlaying() turning true again later shows
    // that the voice ran on and that the stop() in between was ignored.
    s.playLooping();
    soundEnabled = 0;
    EXPECT_FALSE(s.isPlaying());
    s.stop();  // does nothing while switched off
    soundEnabled = 1;
    EXPECT_TRUE(s.isPlaying());
    s.stop();
    soundEnabled = 0;
    // No voice is running at this point, so the last isPlaying() would be true only if this call
    // had started one in spite of the switch.
    s.playOnce();
    soundEnabled = 1;
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(ClassicSound, WithoutADeviceEverythingIsSilent) {
    // This replaces the backend from SetUp and must come before makeDevice(), or the device would
    // find an output.
    host::setDirectSoundBackend(std::make_unique<ScriptedBackend>(false));
    makeDevice();
    EXPECT_EQ(device->ds, nullptr);
    EXPECT_TRUE(fatal.empty()) << "no device is no error";
    classic::Sound& s = load(write("tone.wav", wav(1, 2, 44100, constant16(10, 1))));
    EXPECT_EQ(s.buffer, nullptr);
    EXPECT_EQ(display.lines.back(), "Warning: DirectSound object not available, skipping sound load");
    s.playOnce(0);
    s.playLooping();
    EXPECT_FALSE(s.isPlaying());
    // No such file exists, and a missing file is fatal, so this passes only if a null device ends
    // the loading before the file is opened.
    classic::Sound noDevice(&display, nullptr, "never-opened.wav");
    EXPECT_EQ(noDevice.buffer, nullptr);
}

TEST_F(ClassicSound, BrokenFilesAreRefusedWithAClearError) {
    makeDevice();
    struct Case {
        std::string name;
        std::vector<std::uint8_t> bytes;
        std::string text;
    } cases[] = {
        {"short.wav", {'R', 'I', 'F', 'F', 0, 0}, "is shorter than its 44-byte header"},
        {"nochannels.wav", wav(0, 2, 22050, constant16(10, 0)), "has no channels"},
        {"truncated.wav", wav(1, 2, 22050, constant16(10, 0), 16, 5000), "claims 5000 bytes of data but holds only 20"},
        {"empty.wav", wav(1, 2, 22050, {}), "Cannot create sound buffer"},
    };
    // Each file fails at a different check. The first ends after 6 bytes, inside the header; the
    // truncated one holds 10 frames of 2 bytes, so 20 of the 5000 it claims; the empty one has a
    // sound header but would need a buffer of size zero.
    for (const Case& c : cases) {
        const std::string path = write(c.name, c.bytes);
        try {
            load(path);
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const classic::testing::FatalError& e) {
            EXPECT_EQ(e.where, "Sound::Sound()");
            EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(load((folder / "missing.wav").string()), std::runtime_error) << "missing files are fatal";
}

TEST_F(ClassicSound, DeviceFailureAfterCreationIsFatalWithItsText) {
    std::vector<std::string> seen;
    // This handler returns normally, so the exception expected below has to come from the
    // constructor itself.
    auto fatalHandler = [&](const std::string& where, const std::string& text, int code) {
        seen.push_back(where + "|" + text + "|" + std::to_string(code));
    };
    // The cooperative level needs the form's window.
    EXPECT_THROW(classic::VekSound(nullptr, {}, fatalHandler), std::runtime_error);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], "VekSound::VekSound()|Cannot set cooperative level|" + std::to_string(int(host::DSERR_INVALIDPARAM)));
}

TEST_F(ClassicSound, DeviceOnTheDisplayUsesItsWindowLogAndErrors) {
    // The display's form window, as the cooperative level needs one.
    struct WindowedDisplay : classic::testing::TestDisplay {
        void* window() override { return reinterpret_cast<void*>(std::uintptr_t(0x1000)); }
    } windowed;
    {
        // The device is destroyed at the end of this block, before the next one is made.
        classic::VekSound onDisplay(&windowed);
        EXPECT_NE(onDisplay.ds, nullptr);
        EXPECT_EQ(onDisplay.display, &windowed);
        EXPECT_EQ(windowed.lines, std::vector<std::string>{"Creating VekSound object..."});
    }
    try {
        // The fixture's plain display supplies no usable window, and the failure arrives as the
        // FatalError of the test display instead of through a handler.
        classic::VekSound noWindow(&display);
        ADD_FAILURE() << "a display without a window cannot hold the cooperative level";
    } catch (const classic::testing::FatalError& e) {
        EXPECT_EQ(e.where, "VekSound::VekSound()");
        EXPECT_EQ(std::string(e.what()), "Cannot set cooperative level");
    }
}

TEST_F(ClassicSound, AnExtraChunkBeforeTheDataIsReadAsTheFixedLayout) {
    makeDevice();
    // fmt chunk, then a 4-byte "LIST" chunk, then the data chunk: offset 40 holds the LIST size.
    std::vector<std::uint8_t> file = wav(1, 2, 22050, constant16(100, 1000));
    const std::vector<std::uint8_t> list = {'L', 'I', 'S', 'T', 4, 0, 0, 0, 'a', 'b', 'c', 'd'};
    // Offset 36 is where "data" stood. After the insertion, offset 40 holds the list's size of 4
    // and offset 44 begins with "abcd", which is just where the fixed layout expects the data size
    // and the samples.
    file.insert(file.begin() + 36, list.begin(), list.end());
    classic::Sound& s = load(write("list.wav", file));
    ASSERT_NE(s.buffer, nullptr);
    void* memory = nullptr;
    host::DWORD bytes = 0;
    // With DSBLOCK_ENTIREBUFFER the byte count of 0 is ignored and the whole buffer comes back in
    // one piece, so the second pointer and size can be null.
    ASSERT_EQ(s.buffer->Lock(0, 0, &memory, &bytes, nullptr, nullptr, host::DSBLOCK_ENTIREBUFFER), host::DS_OK);
    EXPECT_EQ(bytes, 4u) << "the chunk's size is taken for the data size";
    EXPECT_EQ(static_cast<const char*>(memory)[0], 'a') << "and its contents for the samples";
    s.buffer->Unlock(memory, bytes, nullptr, 0);
}
