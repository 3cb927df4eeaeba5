/*
 * Drives the DirectSound layer through its own calls and checks the return codes, the reported
 * state and the samples that reach the mixer. A scripted backend stands in for the sound hardware,
 * so opening succeeds or fails on demand and playback moves on only when a test renders frames.
 * The fixture installs that backend, creates a device, sets its cooperative level and then hands
 * out buffers already filled through Lock and Unlock. Rendered output is interleaved stereo: frame
 * f has its left sample at out[2 * f] and its right one at out[2 * f + 1].
 */
#include "host/audio/AudioBackend.h"
#include "host/audio/DirectSound.h"
#include "host/audio/DirectSoundBuffer.h"
#include "host/audio/Mixer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

using namespace host;

namespace {

class DirectSoundQuietOutput : public AudioOutput {
public:
    void setPaused(bool) override {}
};

// One output that opens or refuses; nothing pulls from the mixer, the tests render it.
class OneOutputBackend : public AudioBackend {
public:
    // The two flags script different failures: without present the device list is empty, while
    // present without works lists a device that then refuses to open.
    OneOutputBackend(bool present, bool works) : present(present), works(works) {}
    std::vector<AudioDeviceDescription> devices() override {
        if (!present) return {};
        return {{"Default", "scripted", true}};
    }
    std::unique_ptr<AudioOutput> open(int, Mixer&, std::string& error) override {
        if (works) return std::make_unique<DirectSoundQuietOutput>();
        error = "refused";
        return nullptr;
    }

private:
    bool present, works;
};

// Not a real window; it only has to be non-null, because SetCooperativeLevel refuses a null one.
HWND directSoundWindow() { return reinterpret_cast<HWND>(std::uintptr_t(0x1000)); }

class AudioDirectSound : public ::testing::Test {
protected:
    // The order matters: DirectSoundCreate opens its output through the backend installed here,
    // and CreateSoundBuffer is refused until the cooperative level is set.
    void SetUp() override {
        setDirectSoundBackend(std::make_unique<OneOutputBackend>(true, true));
        ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
        ASSERT_EQ(ds->SetCooperativeLevel(directSoundWindow(), DSSCL_PRIORITY), DS_OK);
    }
    // Drops the fixture's own reference to each buffer, then the device. A test that releases the
    // device itself must set ds to null, or it would be released twice here.
    void TearDown() override {
        for (IDirectSoundBuffer* b : buffers) b->Release();
        if (ds) ds->Release();
        setDirectSoundBackend(nullptr);
    }

    // A secondary buffer holding `data`, as the classic program makes its sounds.
    IDirectSoundBuffer* buffer(int channels, int bits, int rate, const std::vector<std::uint8_t>& data,
                               DWORD flags = DSBCAPS_STATIC | DSBCAPS_CTRLPAN | DSBCAPS_GETCURRENTPOSITION2) {
        WAVEFORMATEX format;
        format.wFormatTag = WAVE_FORMAT_PCM;
        format.nChannels = std::uint16_t(channels);
        format.nSamplesPerSec = DWORD(rate);
        // Bytes per frame: 2 channels of 16 bits give 4, so 22050 frames a second make 88200 bytes
        // a second.
        format.nBlockAlign = std::uint16_t(channels * bits / 8);
        format.nAvgBytesPerSec = DWORD(rate) * format.nBlockAlign;
        format.wBitsPerSample = std::uint16_t(bits);
        DSBUFFERDESC desc;
        desc.dwFlags = flags;
        desc.dwBufferBytes = DWORD(data.size());
        desc.lpwfxFormat = &format;
        IDirectSoundBuffer* b = nullptr;
        EXPECT_EQ(ds->CreateSoundBuffer(&desc, &b, nullptr), DS_OK);
        // EXPECT_EQ records a failure but lets the function go on, so a null buffer has to be
        // caught before Lock.
        if (!b) return nullptr;
        // Recorded before the data is written, so TearDown releases the buffer whatever happens
        // below. The fixture owns this reference; a test must balance any it adds.
        buffers.push_back(b);
        void* p1 = nullptr;
        DWORD n1 = 0;
        // The entire-buffer flag makes the size of 0 irrelevant. Starting at offset 0 nothing
        // wraps, so no second region is asked for.
        EXPECT_EQ(b->Lock(0, 0, &p1, &n1, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DS_OK);
        EXPECT_EQ(n1, data.size());
        std::memcpy(p1, data.data(), n1);
        EXPECT_EQ(b->Unlock(p1, n1, nullptr, 0), DS_OK);
        return b;
    }

    // Playback continues from one call to the next, so a second render starts at the frame after
    // the last one returned.
    std::vector<float> render(int frames) {
        std::vector<float> out(std::size_t(frames) * 2);
        ds->mixer().render(out.data(), frames);
        return out;
    }

    // Samples are stored low byte first: 0x4000 becomes 00 40, which is 16384 / 32768 = 0.5 when
    // rendered.
    static std::vector<std::uint8_t> constant16(int frames, int channels, std::int16_t value) {
        std::vector<std::uint8_t> data;
        for (int i = 0; i < frames * channels; ++i) {
            data.push_back(std::uint8_t(value & 0xff));
            data.push_back(std::uint8_t((value >> 8) & 0xff));
        }
        return data;
    }

    IDirectSound* ds = nullptr;
    std::vector<IDirectSoundBuffer*> buffers;
};

}  // namespace

TEST(AudioDirectSoundDevice, NoOutputMeansNoDeviceAndOneLineSaysSo) {
    // A non-null junk pointer, so the later null checks prove that a failed create clears it.
    IDirectSound* ds = reinterpret_cast<IDirectSound*>(std::uintptr_t(1));
    const std::string program = program_invocation_short_name;
    setDirectSoundBackend(std::make_unique<OneOutputBackend>(false, false));
    testing::internal::CaptureStderr();
    EXPECT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              program + ": sound is off: no sound device could be opened (no sound driver was found)\n");
    EXPECT_EQ(ds, nullptr);
    // Now a device is listed but does not open, so the reason in the parentheses is the backend's
    // own error text.
    setDirectSoundBackend(std::make_unique<OneOutputBackend>(true, false));
    testing::internal::CaptureStderr();
    EXPECT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), program + ": sound is off: no sound device could be opened (refused)\n");
    EXPECT_EQ(ds, nullptr);
    setDirectSoundBackend(nullptr);
}

TEST_F(AudioDirectSound, PrimaryBufferTakesTheClassicFormat) {
    // A second device is needed because the fixture's already has its cooperative level.
    IDirectSound* fresh = nullptr;
    ASSERT_EQ(DirectSoundCreate(nullptr, &fresh, nullptr), DS_OK);
    DSBUFFERDESC primaryDesc;
    primaryDesc.dwFlags = DSBCAPS_PRIMARYBUFFER;
    IDirectSoundBuffer* primary = nullptr;
    EXPECT_EQ(fresh->CreateSoundBuffer(&primaryDesc, &primary, nullptr), DSERR_PRIOLEVELNEEDED)
        << "the cooperative level comes first";
    EXPECT_EQ(fresh->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DSERR_INVALIDPARAM);
    fresh->Release();

    ASSERT_EQ(ds->CreateSoundBuffer(&primaryDesc, &primary, nullptr), DS_OK);
    WAVEFORMATEX format{WAVE_FORMAT_PCM, 2, 22050, 88200, 4, 16, 0};
    EXPECT_EQ(primary->SetFormat(&format), DS_OK);
    WAVEFORMATEX back;
    ASSERT_EQ(primary->GetFormat(&back), DS_OK);
    EXPECT_EQ(back.nSamplesPerSec, 22050u);
    EXPECT_EQ(back.nBlockAlign, 4);
    // 16-bit stereo needs 4 bytes per frame, so 3 contradicts the other fields.
    format.nBlockAlign = 3;
    EXPECT_EQ(primary->SetFormat(&format), DSERR_BADFORMAT);
    void* p = nullptr;
    DWORD n = 0;
    EXPECT_EQ(primary->Lock(0, 4, &p, &n, nullptr, nullptr, 0), DSERR_INVALIDCALL);
    EXPECT_EQ(primary->Release(), 0u);
}

TEST_F(AudioDirectSound, BuffersWithBadFormatsOrSizesAreRefused) {
    WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
    DSBUFFERDESC desc;
    desc.dwFlags = DSBCAPS_STATIC;
    desc.dwBufferBytes = 100;
    desc.lpwfxFormat = &format;
    IDirectSoundBuffer* b = nullptr;
    struct Case { const char* what; WAVEFORMATEX format; DWORD bytes; HRESULT expected; };
    // Apart from the first, which has a good format and no bytes, each case breaks the format. The
    // 24-bit one is consistent in itself (3 bytes a frame, 66150 a second), so its depth is what
    // gets refused; the align one gives 2 bytes a frame where stereo needs 4.
    const Case cases[] = {
        {"no data", format, 0, DSERR_INVALIDPARAM},
        {"no channels", {WAVE_FORMAT_PCM, 0, 22050, 0, 0, 0, 0}, 100, DSERR_BADFORMAT},
        {"24-bit", {WAVE_FORMAT_PCM, 1, 22050, 66150, 3, 24, 0}, 100, DSERR_BADFORMAT},
        {"not PCM", {2, 1, 22050, 44100, 2, 16, 0}, 100, DSERR_BADFORMAT},
        {"rate 0", {WAVE_FORMAT_PCM, 1, 0, 0, 2, 16, 0}, 100, DSERR_BADFORMAT},
        {"align", {WAVE_FORMAT_PCM, 2, 22050, 44100, 2, 16, 0}, 100, DSERR_BADFORMAT},
    };
    for (const Case& c : cases) {
        desc.lpwfxFormat = &c.format;
        desc.dwBufferBytes = c.bytes;
        EXPECT_EQ(ds->CreateSoundBuffer(&desc, &b, nullptr), c.expected) << c.what;
        EXPECT_EQ(b, nullptr) << c.what;
    }
    desc.lpwfxFormat = nullptr;
    desc.dwBufferBytes = 100;
    EXPECT_EQ(ds->CreateSoundBuffer(&desc, &b, nullptr), DSERR_INVALIDPARAM);
}

TEST_F(AudioDirectSound, BufferPlaysOnceAtItsLengthAndLevel) {
    IDirectSoundBuffer* b = buffer(1, 16, 22050, constant16(100, 1, 0x4000));
    DWORD status = 99;
    ASSERT_EQ(b->GetStatus(&status), DS_OK);
    EXPECT_EQ(status, 0u);
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    ASSERT_EQ(b->GetStatus(&status), DS_OK);
    EXPECT_EQ(status, DSBSTATUS_PLAYING);
    const auto out = render(300);  // the mixer runs at twice the buffer's rate
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    // Mixer frame 198 falls on source frame 99, the last one; 100 source frames fill 200 mixer
    // frames, so frame 200 is silent.
    EXPECT_FLOAT_EQ(out[2 * 198 + 1], 0.5f);
    EXPECT_FLOAT_EQ(out[2 * 200], 0.0f);
    ASSERT_EQ(b->GetStatus(&status), DS_OK);
    EXPECT_EQ(status, 0u);
    DWORD play = 1, write = 1;
    ASSERT_EQ(b->GetCurrentPosition(&play, &write), DS_OK);
    EXPECT_EQ(play, 0u) << "a finished buffer stands at its start";
}

TEST_F(AudioDirectSound, ReplayRestartsTheOneVoiceAndLoopingGoesOn) {
    IDirectSoundBuffer* b = buffer(1, 16, 44100, constant16(100, 1, 0x4000));
    b->Play(0, 0, 0);
    // Positions count bytes: 60 mono frames of 2 bytes put the play position at 120.
    render(60);
    // The classic play pattern: stop, rewind, play.
    b->Stop();
    DWORD play = 0;
    b->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 120u) << "stop keeps the position";
    b->SetCurrentPosition(0);
    b->Play(0, 0, 0);
    // Two overlapping voices would add up to 1.0. Without the rewind only 40 frames would be left,
    // and frame 99 would be silent.
    const auto out = render(120);
    EXPECT_FLOAT_EQ(out[0], 0.5f) << "never two overlapping plays";
    EXPECT_FLOAT_EQ(out[2 * 99], 0.5f);
    EXPECT_FLOAT_EQ(out[2 * 100], 0.0f) << "the whole sound again from its start";

    b->Stop();
    b->SetCurrentPosition(0);
    b->Play(0, 0, DSBPLAY_LOOPING);
    DWORD status = 0;
    b->GetStatus(&status);
    EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    // Ten passes through the 100 frames, with the last frame still sounding.
    EXPECT_FLOAT_EQ(render(1000)[2 * 999], 0.5f);
    b->Stop();
    b->GetStatus(&status);
    EXPECT_EQ(status, 0u);
    // The buffer is 200 bytes long, so a position equal to its length is already outside.
    EXPECT_EQ(b->SetCurrentPosition(200), DSERR_INVALIDPARAM);
}

TEST_F(AudioDirectSound, PanAndVolumeAreHundredthsOfADecibel) {
    IDirectSoundBuffer* b = buffer(1, 16, 44100, constant16(1000, 1, 0x4000),
                                   DSBCAPS_STATIC | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME);
    b->Play(0, 0, 0);
    struct Case { std::int32_t pan; std::int32_t volume; float left; float right; };
    // Gain is 10^(value / 2000). Pan lowers only the side it moves away from, and volume lowers
    // both: pan 2000 with volume -600 leaves the left at 0.5 * 0.1 * 0.501, about 0.025. At 10000
    // the factor is 1e-5, which the tolerance below counts as silence.
    const Case cases[] = {
        {0, 0, 0.5f, 0.5f},
        {-2500, 0, 0.5f, 0.5f * std::pow(10.0f, -1.25f)},  // the classic left edge: right side 25 dB down
        {2500, 0, 0.5f * std::pow(10.0f, -1.25f), 0.5f},
        {2000, -600, 0.05f * std::pow(10.0f, -0.3f), 0.5f * std::pow(10.0f, -0.3f)},
        {10000, 0, 0.0f, 0.5f},
        {0, -10000, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(b->SetPan(c.pan), DS_OK);
        ASSERT_EQ(b->SetVolume(c.volume), DS_OK);
        // One frame per case while the buffer keeps playing, so new settings must take effect
        // without a restart.
        const auto out = render(1);
        EXPECT_NEAR(out[0], c.left, 1e-5f) << c.pan << " " << c.volume;
        EXPECT_NEAR(out[1], c.right, 1e-5f) << c.pan << " " << c.volume;
    }
    std::int32_t pan = 0;
    ASSERT_EQ(b->GetPan(&pan), DS_OK);
    EXPECT_EQ(pan, 0);
    EXPECT_EQ(b->SetPan(10001), DSERR_INVALIDPARAM);
    // A control works only if its flag was given at creation; this buffer has pan and volume but
    // not frequency.
    EXPECT_EQ(b->SetFrequency(11025), DSERR_CONTROLUNAVAIL);

    IDirectSoundBuffer* plain = buffer(1, 16, 44100, constant16(10, 1, 1), DSBCAPS_STATIC);
    EXPECT_EQ(plain->SetPan(100), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(plain->SetVolume(-100), DSERR_CONTROLUNAVAIL);
}

TEST_F(AudioDirectSound, EightBitStereoAndFrequencyControl) {
    // 8-bit samples are unsigned around 0x80: 0xC0 gives 64 / 128 = 0.5 and 0x40 gives -0.5.
    IDirectSoundBuffer* b = buffer(2, 8, 11025, {0xC0, 0x40, 0xC0, 0x40, 0xC0, 0x40, 0xC0, 0x40},
                                   DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY);
    b->Play(0, 0, 0);
    auto out = render(20);
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[1], -0.5f);
    EXPECT_EQ(render(1)[0], 0.0f) << "4 frames at a quarter of the mixer's rate: 16 frames";
    ASSERT_EQ(b->SetFrequency(44100), DS_OK);
    DWORD frequency = 0;
    ASSERT_EQ(b->GetFrequency(&frequency), DS_OK);
    EXPECT_EQ(frequency, 44100u);
    // No rewind is needed, since the finished buffer is back at its start. At 44100 its 4 frames
    // last exactly 4 mixer frames.
    b->Play(0, 0, 0);
    out = render(10);
    EXPECT_FLOAT_EQ(out[2 * 3], 0.5f);
    EXPECT_FLOAT_EQ(out[2 * 4], 0.0f);
    ASSERT_EQ(b->SetFrequency(DSBFREQUENCY_ORIGINAL), DS_OK);
    ASSERT_EQ(b->GetFrequency(&frequency), DS_OK);
    EXPECT_EQ(frequency, 11025u);
    EXPECT_EQ(b->SetFrequency(50), DSERR_INVALIDPARAM);
}

TEST_F(AudioDirectSound, LockWrapsAroundAndUnlockCommits) {
    IDirectSoundBuffer* b = buffer(1, 16, 44100, constant16(4, 1, 0));
    void* p1 = nullptr;
    void* p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    // The buffer has 8 bytes, so 4 bytes from offset 6 split in two: p1 covers the last sample and
    // p2 the first.
    ASSERT_EQ(b->Lock(6, 4, &p1, &n1, &p2, &n2, 0), DS_OK);
    EXPECT_EQ(n1, 2u);
    EXPECT_EQ(n2, 2u);
    // The refused call passes the same variables, and the copies below still use them, so a failed
    // Lock must leave them untouched.
    EXPECT_EQ(b->Lock(0, 2, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDCALL) << "one lock at a time";
    const std::uint8_t half[2] = {0x00, 0x40};
    std::memcpy(p1, half, 2);
    std::memcpy(p2, half, 2);
    ASSERT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
    b->Play(0, 0, 0);
    const auto out = render(4);
    // Samples 0 and 3 were written through the two regions; sample 1 keeps its original zero.
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[2], 0.0f);
    EXPECT_FLOAT_EQ(out[6], 0.5f);
    EXPECT_EQ(b->Lock(8, 2, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM) << "offset past the end";
    EXPECT_EQ(b->Lock(0, 9, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM) << "more than the buffer";
    EXPECT_EQ(b->Unlock(p1, 2, nullptr, 0), DSERR_INVALIDCALL) << "nothing is locked";
}

TEST_F(AudioDirectSound, ReferenceCountsKeepBuffersPlayingAfterTheDevice) {
    IDirectSoundBuffer* b = buffer(1, 16, 44100, constant16(100, 1, 0x4000));
    EXPECT_EQ(b->AddRef(), 2u);
    EXPECT_EQ(b->Release(), 1u);
    // Fetched while the device can still be used; after the last Release only the buffer keeps
    // this reference valid.
    Mixer& mixer = ds->mixer();
    EXPECT_EQ(ds->AddRef(), 2u);
    EXPECT_EQ(ds->Release(), 1u);
    EXPECT_EQ(ds->Release(), 0u);
    // Keeps TearDown from releasing the device again.
    ds = nullptr;
    b->Play(0, 0, 0);
    std::vector<float> out(2);
    mixer.render(out.data(), 1);
    EXPECT_FLOAT_EQ(out[0], 0.5f) << "the buffer holds the device's mixer";
}
