/*
 * Checks how a Mixer turns voices into interleaved stereo floats, using generated PCM whose output
 * can be worked out beforehand. Each test builds its own Mixer, adds and plays voices and then
 * renders, so no state passes from one test to another. Playback is moved on by asking for a
 * number of frames, which makes timing exact: at a device rate of 1000, one frame is one
 * millisecond. The earlier tests compare with hand-worked values; the last two send the same voice
 * through two ways of mixing and demand identical results.
 */
#include "host/audio/Mixer.h"
#include "host/audio/PcmSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using host::Mixer;
using host::PcmData;
using host::PcmSource;

namespace {

// A mono or stereo source whose frames are all `value` (per channel).
std::unique_ptr<PcmSource> constant(int rate, int frames, std::vector<float> value) {
    // The number of values decides the channel count: {0.5f} gives a mono source, {0.6f, -0.2f} a
    // stereo one.
    auto pcm = std::make_shared<PcmData>();
    pcm->channels = int(value.size());
    pcm->sampleRate = rate;
    // Samples are interleaved, so appending the whole value list once per frame gives L R L R for
    // two channels.
    for (int i = 0; i < frames; ++i) pcm->samples.insert(pcm->samples.end(), value.begin(), value.end());
    return std::make_unique<PcmSource>(pcm);
}

// A mono source whose frame i is i / frames (a ramp, to see which frame is heard when).
std::unique_ptr<PcmSource> ramp(int rate, int frames) {
    // The channel count is not set here, so this relies on PcmData starting out as mono.
    auto pcm = std::make_shared<PcmData>();
    pcm->sampleRate = rate;
    for (int i = 0; i < frames; ++i) pcm->samples.push_back(float(i) / float(frames));
    return std::make_unique<PcmSource>(pcm);
}

// The buffer is filled with 99 beforehand, a level no test expects. A render that added to the
// buffer, or left silent frames unwritten, would therefore show up as sound instead of passing as
// silence.
std::vector<float> render(Mixer& mixer, int frames) {
    std::vector<float> out(std::size_t(frames) * 2, 99.0f);
    mixer.render(out.data(), frames);
    return out;
}

// Frames with any sound in them.
int audibleFrames(const std::vector<float>& out) {
    // Compares with exact zero, so a frame counts however faint it is. Frame 0 of a ramp is itself
    // 0 and is not counted, which matters when choosing an expected count.
    int n = 0;
    for (std::size_t i = 0; i < out.size(); i += 2)
        if (out[i] != 0.0f || out[i + 1] != 0.0f) ++n;
    return n;
}

}  // namespace

TEST(AudioMixer, SamplePlaysForItsLengthAtItsLevelThenStops) {
    Mixer mixer(44100);
    const int v = mixer.addVoice(constant(44100, 1000, {0.5f}), 0, false);
    EXPECT_FALSE(mixer.isPlaying(v));
    EXPECT_EQ(audibleFrames(render(mixer, 100)), 0) << "a new voice is silent until played";
    mixer.play(v);
    // Asks for 200 frames more than the source has, so that the end falls inside the block and the
    // rest must be silence.
    const auto out = render(mixer, 1200);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_FLOAT_EQ(out[2 * i], 0.5f) << i;
        ASSERT_FLOAT_EQ(out[2 * i + 1], 0.5f) << i;
    }
    EXPECT_EQ(audibleFrames(out), 1000);
    EXPECT_FALSE(mixer.isPlaying(v));
    // A voice that has ended stays one past its last frame (0 to 999 were played); it is the next
    // play that takes it back to 0.
    EXPECT_EQ(mixer.position(v), 1000);
    mixer.play(v);  // a voice that ran to its end starts again from its beginning
    EXPECT_EQ(mixer.position(v), 0);
    EXPECT_EQ(audibleFrames(render(mixer, 1200)), 1000);
}

// The expected length is source frames * device rate / playing rate. For the last case that is
// 1000 * 44100 / 66150 = 666.7, hence 667 and a tolerance of one frame. The frequency replaces the
// source's rate instead of scaling it, so 22050 has no part in that result.
TEST(AudioMixer, PlayingLengthFollowsSourceRateAndFrequency) {
    struct Case { int sourceRate; float frequency; int expectedFrames; };
    const Case cases[] = {
        {44100, 0.0f, 1000},      // frequency 0: the source's own rate
        {22050, 0.0f, 2000},      // resampled up to the device rate
        {88200, 0.0f, 500},
        {44100, 22050.0f, 2000},  // slowed down by the frequency attribute
        {44100, 88200.0f, 500},
        {22050, 66150.0f, 667},
    };
    for (const Case& c : cases) {
        Mixer mixer(44100);
        const int v = mixer.addVoice(constant(c.sourceRate, 1000, {0.25f}), 0, false);
        mixer.setAttribute(v, Mixer::Attribute::Frequency, c.frequency);
        // Setting 0 does not read back as 0: the attribute then reports the source's own rate.
        EXPECT_FLOAT_EQ(mixer.attribute(v, Mixer::Attribute::Frequency), c.frequency > 0 ? c.frequency : float(c.sourceRate));
        mixer.play(v);
        // 4000 frames are twice the longest expected length, so each voice has ended by the time
        // isPlaying is checked.
        EXPECT_NEAR(audibleFrames(render(mixer, 4000)), c.expectedFrames, 1) << c.sourceRate << " Hz at " << c.frequency;
        EXPECT_FALSE(mixer.isPlaying(v));
    }
}

// The source moves half a frame per output frame. Output frame 3 is at source position 1.5,
// between 0.1 and 0.2, and must be 0.15, which is 0.05 * 3.
TEST(AudioMixer, ResamplingInterpolatesBetweenFrames) {
    Mixer mixer(200);
    const int v = mixer.addVoice(ramp(100, 10), 0, false);  // 0.0, 0.1, ... 0.9 at half the device rate
    mixer.play(v);
    const auto out = render(mixer, 20);
    // Stops at output frame 17, source position 8.5. Beyond position 9 there is no following
    // source frame to blend with, so the tail is left unchecked.
    for (int i = 0; i < 18; ++i) EXPECT_NEAR(out[2 * i], 0.05f * float(i), 1e-6f) << i;
}

TEST(AudioMixer, VolumeAndPanLaws) {
    struct Case { std::vector<float> source; float volume; float pan; float left; float right; };
    const Case cases[] = {
        {{0.5f}, 1.0f, 0.0f, 0.5f, 0.5f},  // centre: full level on both sides
        {{0.5f}, 0.5f, 0.0f, 0.25f, 0.25f},
        {{0.5f}, 1.0f, -1.0f, 0.5f, 0.0f},
        {{0.5f}, 1.0f, 1.0f, 0.0f, 0.5f},
        {{0.5f}, 1.0f, 0.5f, 0.25f, 0.5f},  // the far side falls linearly
        {{0.5f}, 0.8f, -0.25f, 0.4f, 0.3f},
        {{0.5f}, 2.0f, -3.0f, 0.5f, 0.0f},  // clamped to 0..1 and −1..1
        {{0.6f, -0.2f}, 1.0f, 0.5f, 0.3f, -0.2f},  // stereo: balance
        {{0.6f, -0.2f}, 0.5f, -0.5f, 0.3f, -0.05f},
    };
    for (const Case& c : cases) {
        Mixer mixer(1000);
        const int v = mixer.addVoice(constant(1000, 100, c.source), 0, false);
        mixer.setAttribute(v, Mixer::Attribute::Volume, c.volume);
        mixer.setAttribute(v, Mixer::Attribute::Pan, c.pan);
        mixer.play(v);
        const auto out = render(mixer, 10);
        // Samples 10 and 11 are the left and right of frame 5.
        EXPECT_NEAR(out[10], c.left, 1e-6f) << "volume " << c.volume << " pan " << c.pan;
        EXPECT_NEAR(out[11], c.right, 1e-6f) << "volume " << c.volume << " pan " << c.pan;
    }
}

TEST(AudioMixer, VoicesAddAndGroupVolumesScaleTheirGroup) {
    Mixer mixer(1000);
    const int a = mixer.addVoice(constant(1000, 100, {0.4f}), 0, false);
    const int b = mixer.addVoice(constant(1000, 100, {0.4f}), 1, false);
    // Set before either voice plays: voice b, in group 1, then adds 0.4 * 0.25 = 0.1 to the 0.4 of
    // voice a.
    mixer.setGroupVolume(1, 0.25f);
    EXPECT_FLOAT_EQ(mixer.groupVolume(1), 0.25f);
    mixer.play(a);
    mixer.play(b);
    EXPECT_NEAR(render(mixer, 5)[0], 0.4f + 0.1f, 1e-6f);
    // Silencing group 0 takes away only voice a. It is still playing, so it is heard again once
    // its group volume is restored below.
    mixer.setGroupVolume(0, 0.0f);
    EXPECT_NEAR(render(mixer, 5)[0], 0.1f, 1e-6f);
    mixer.setGroupVolume(1, 1.0f);
    mixer.setGroupVolume(0, 1.0f);
    mixer.setAttribute(a, Mixer::Attribute::Volume, 1.0f);
    mixer.setAttribute(b, Mixer::Attribute::Volume, 1.0f);
    const int c = mixer.addVoice(constant(1000, 100, {0.4f}), 0, false);
    mixer.play(c);
    // Three voices of 0.4 at full volume would sum to 1.2.
    EXPECT_FLOAT_EQ(render(mixer, 5)[0], 1.0f) << "the mix is clamped to full scale";
}

// Three slides run at once on one voice, each with its own length. The left channel is used to
// read the volume, because a pan towards -1 lowers only the right side.
TEST(AudioMixer, SlidesReachTheirTargetOnTime) {
    Mixer mixer(1000);  // one frame per millisecond
    const int v = mixer.addVoice(constant(1000, 5000, {1.0f}), 0, false);
    mixer.play(v);
    mixer.slideAttribute(v, Mixer::Attribute::Volume, 0.2f, 100);
    mixer.slideAttribute(v, Mixer::Attribute::Pan, -1.0f, 200);
    mixer.slideAttribute(v, Mixer::Attribute::Frequency, 2000.0f, 100);
    EXPECT_TRUE(mixer.isSliding(v, Mixer::Attribute::Volume));
    auto out = render(mixer, 50);
    // The volume falls by 0.8 / 100 = 0.008 per frame. Frame 49 is the fiftieth, and 1 - 50 *
    // 0.008 = 0.6, so a step has already been applied by the time its frame is mixed.
    EXPECT_NEAR(out[2 * 49], 0.6f, 1e-4f) << "halfway through the volume slide";
    EXPECT_NEAR(mixer.attribute(v, Mixer::Attribute::Frequency), 1500.0f, 0.1f);
    // Brings the total to 99 frames, one short of the end, so that the single frame rendered next
    // pins the end of the slide to the exact frame.
    out = render(mixer, 49);
    EXPECT_TRUE(mixer.isSliding(v, Mixer::Attribute::Volume));
    out = render(mixer, 1);
    EXPECT_FALSE(mixer.isSliding(v, Mixer::Attribute::Volume)) << "done after exactly 100 ms";
    EXPECT_FLOAT_EQ(mixer.attribute(v, Mixer::Attribute::Volume), 0.2f);
    EXPECT_FLOAT_EQ(mixer.attribute(v, Mixer::Attribute::Frequency), 2000.0f);
    EXPECT_TRUE(mixer.isSliding(v, Mixer::Attribute::Pan));
    // The pan slide is twice as long as the other two and is halfway to -1 when they end.
    EXPECT_NEAR(mixer.attribute(v, Mixer::Attribute::Pan), -0.5f, 1e-4f);
    render(mixer, 100);
    EXPECT_FLOAT_EQ(mixer.attribute(v, Mixer::Attribute::Pan), -1.0f);
    EXPECT_FALSE(mixer.isSliding(v, Mixer::Attribute::Pan));

    // A value set during a slide: the slide carries on from it and still ends on time.
    mixer.slideAttribute(v, Mixer::Attribute::Volume, 1.0f, 100);
    render(mixer, 30);
    // 30 of the 100 ms are gone. The target and the end time stay, so the remaining 70 frames must
    // carry the volume from 0 all the way to 1.
    mixer.setAttribute(v, Mixer::Attribute::Volume, 0.0f);
    render(mixer, 70);
    EXPECT_FLOAT_EQ(mixer.attribute(v, Mixer::Attribute::Volume), 1.0f);
    EXPECT_FALSE(mixer.isSliding(v, Mixer::Attribute::Volume));

    // A new slide replaces the running one; a slide of 0 ms sets at once.
    mixer.slideAttribute(v, Mixer::Attribute::Volume, 0.0f, 1000);
    render(mixer, 10);
    mixer.slideAttribute(v, Mixer::Attribute::Volume, 0.5f, 0);
    EXPECT_FALSE(mixer.isSliding(v, Mixer::Attribute::Volume));
    // The pan is still -1 from the earlier slide, which leaves the left side at full gain, so the
    // sample is the volume itself.
    EXPECT_FLOAT_EQ(render(mixer, 1)[0], 0.5f);
}

// Zero means the source's own rate for a slide's target too. The slide must head for 800, not for
// a rate of 0 at which the voice would stand still.
TEST(AudioMixer, FrequencySlideToZeroEndsAtTheNativeRate) {
    Mixer mixer(1000);
    const int v = mixer.addVoice(constant(800, 5000, {1.0f}), 0, false);
    mixer.setAttribute(v, Mixer::Attribute::Frequency, 2000.0f);
    mixer.play(v);
    mixer.slideAttribute(v, Mixer::Attribute::Frequency, 0.0f, 40);
    render(mixer, 40);
    EXPECT_FLOAT_EQ(mixer.attribute(v, Mixer::Attribute::Frequency), 800.0f);
}

// A target below zero asks for the voice to be stopped once the slide is over, however little
// below zero it is. The voice loops, so the end of its source cannot be what stops it.
TEST(AudioMixer, NegativeVolumeSlideStopsTheVoiceWhenItEnds) {
    Mixer mixer(1000);
    const int v = mixer.addVoice(constant(1000, 5000, {1.0f}), 0, true);
    mixer.play(v);
    mixer.slideAttribute(v, Mixer::Attribute::Volume, -0.001f, 100);
    auto out = render(mixer, 99);
    EXPECT_TRUE(mixer.isPlaying(v));
    // Each frame takes off 1.001 / 100 = 0.01001, so after 99 frames the volume is about 0.009:
    // very low, but still above zero.
    EXPECT_LT(out[2 * 98], 0.02f) << "faded nearly to silence";
    EXPECT_GT(out[2 * 98], 0.0f);
    out = render(mixer, 50);
    EXPECT_FALSE(mixer.isPlaying(v));
    EXPECT_EQ(audibleFrames(out), 0);
    // The hundredth step ends the slide and stops the voice before that frame is mixed. The frame
    // is neither heard nor counted, which is why the position is 99 and not 100.
    EXPECT_EQ(mixer.position(v), 99) << "stopped where the fade ended, not rewound";

    // At once when the time is 0.
    mixer.setAttribute(v, Mixer::Attribute::Volume, 1.0f);
    mixer.play(v);
    mixer.slideAttribute(v, Mixer::Attribute::Volume, -1.0f, 0);
    EXPECT_FALSE(mixer.isPlaying(v));
}

// 250 frames are two and a half passes over 100 source frames. The ramp shows a skipped or
// repeated frame at the wrap at once, since each value occurs only once per pass.
TEST(AudioMixer, LoopingVoiceWrapsSeamlessly) {
    Mixer mixer(1000);
    const int v = mixer.addVoice(ramp(1000, 100), 0, true);
    mixer.play(v);
    const auto out = render(mixer, 250);
    for (int i = 0; i < 250; ++i) ASSERT_NEAR(out[2 * i], float(i % 100) / 100.0f, 1e-6f) << i;
    EXPECT_TRUE(mixer.isPlaying(v));
    // The position counts within the current pass, not from when the voice was started.
    EXPECT_EQ(mixer.position(v), 50);
    mixer.setLoop(v, false);
    // Frames 50 to 99 remain. All of them are above zero in the ramp, so the audible count is
    // exactly the number of frames played.
    EXPECT_EQ(audibleFrames(render(mixer, 100)), 50) << "plays out to the end of the pass it is in";
    EXPECT_FALSE(mixer.isPlaying(v));
}

TEST(AudioMixer, StopKeepsThePositionAndPositionCanBeSet) {
    Mixer mixer(1000);
    const int v = mixer.addVoice(ramp(1000, 100), 0, false);
    mixer.play(v);
    render(mixer, 30);
    mixer.stop(v);
    EXPECT_EQ(mixer.position(v), 30);
    // Rendering goes on while the voice is stopped. Its position must not move meanwhile, or the
    // next play would not give frame 30.
    EXPECT_EQ(audibleFrames(render(mixer, 10)), 0);
    mixer.play(v);
    EXPECT_NEAR(render(mixer, 1)[0], 0.30f, 1e-6f) << "continues where it stopped";
    EXPECT_TRUE(mixer.setPosition(v, 80));
    EXPECT_NEAR(render(mixer, 1)[0], 0.80f, 1e-6f);
    EXPECT_FALSE(mixer.setPosition(v, 101));
    EXPECT_FALSE(mixer.setPosition(v, -1));
    // The frame rendered after the jump to 80 moved the position to 81. The two refused positions,
    // outside 0 to 100, must leave it there.
    EXPECT_EQ(mixer.position(v), 81);
    EXPECT_EQ(mixer.lengthFrames(v), 100);

    // The voice is still playing at this point: unlike stop, reset both ends playback and goes
    // back to the start.
    mixer.reset(v);
    EXPECT_FALSE(mixer.isPlaying(v));
    EXPECT_EQ(mixer.position(v), 0);
}

// Holding the mixer freezes slides as well as positions. The 50 ms fade gets 40 frames while held,
// and the volume must still be exactly 1 afterwards.
TEST(AudioMixer, HeldMixerIsSilentAndNothingMoves) {
    Mixer mixer(1000);
    const int v = mixer.addVoice(constant(1000, 100, {0.5f}), 0, false);
    mixer.play(v);
    mixer.slideAttribute(v, Mixer::Attribute::Volume, 0.0f, 50);
    mixer.setRunning(false);
    EXPECT_EQ(audibleFrames(render(mixer, 40)), 0);
    EXPECT_EQ(mixer.position(v), 0);
    EXPECT_FLOAT_EQ(mixer.attribute(v, Mixer::Attribute::Volume), 1.0f);
    mixer.setRunning(true);
    render(mixer, 40);
    EXPECT_EQ(mixer.position(v), 40);
}

// Removing a playing voice needs no stop first. Its id is dead from then on: using it throws
// instead of being ignored, as does adding a voice without a source.
TEST(AudioMixer, RemovedVoiceIsGoneAndUnknownIdsAreRefused) {
    Mixer mixer(1000);
    const int v = mixer.addVoice(constant(1000, 100, {0.5f}), 0, false);
    mixer.play(v);
    mixer.removeVoice(v);
    EXPECT_FALSE(mixer.hasVoice(v));
    EXPECT_EQ(audibleFrames(render(mixer, 10)), 0);
    EXPECT_THROW(mixer.play(v), std::invalid_argument);
    EXPECT_THROW(mixer.addVoice(nullptr, 0, false), std::invalid_argument);
}

// A voice without slides is mixed block-wise; one with a running slide frame by frame. A pan slide
// to the pan it already has changes nothing, so both ways must give the very same samples: at
// rates below, at and above the output's (power-of-two shares and multiples of it among them), to the
// end of a sample and across a loop's wrap.
TEST(AudioMixer, VoicesWithoutSlidesMixExactlyAsFrameByFrame) {
    struct Case {
        int channels;
        int rate;
        float frequency;
        bool loop;
        int frames;
    };
    // The source frames per output frame range from 0.18 (8000 Hz) to 2.2 (97000 Hz), with exact
    // steps of 0.25, 0.5, 1 and 2 among them. The five-frame source runs out after about 28 output
    // frames, early in the first block.
    const Case cases[] = {{1, 22050, 0, false, 700}, {2, 44100, 0, true, 300}, {1, 11025, 30001, true, 257},
                          {2, 44100, 97000, false, 1500}, {2, 8000, 0, false, 5}, {1, 48000, 0, true, 2000},
                          {1, 11025, 0, true, 301}, {2, 88200, 0, true, 999}, {2, 44100, 88200, false, 1200}};
    for (const Case& c : cases) {
        // Index 0 holds the run without slides, index 1 the run with the pan slide.
        std::vector<float> outputs[2];
        for (int slideWay = 0; slideWay < 2; ++slideWay) {
            Mixer mixer(44100);
            auto pcm = std::make_shared<PcmData>();
            pcm->channels = c.channels;
            pcm->sampleRate = c.rate;
            for (int i = 0; i < c.frames; ++i) {
                pcm->samples.push_back(std::sin(0.37f * float(i)) * 0.4f);
                if (c.channels == 2) pcm->samples.push_back(std::cos(0.11f * float(i)) * 0.3f);
            }
            const int id = mixer.addVoice(std::make_unique<PcmSource>(pcm), 0, c.loop);
            // Must equal the slide's target below; otherwise the slide would change the gains and
            // the two runs would differ for a good reason.
            mixer.setAttribute(id, Mixer::Attribute::Pan, 0.25f);
            mixer.setAttribute(id, Mixer::Attribute::Volume, 0.7f);
            if (c.frequency > 0) mixer.setAttribute(id, Mixer::Attribute::Frequency, c.frequency);
            mixer.play(id);
            for (int block = 0; block < 8; ++block) {
                // A block of 333 frames lasts about 7.6 ms, so a slide of 100 seconds is still
                // running at the end of every block.
                if (slideWay == 1) mixer.slideAttribute(id, Mixer::Attribute::Pan, 0.25f, 100000);
                const std::vector<float> out = render(mixer, 333);
                outputs[slideWay].insert(outputs[slideWay].end(), out.begin(), out.end());
                // The position and playing state go in after each block, so the runs must also
                // agree on when a voice ends, not just on its samples.
                outputs[slideWay].push_back(float(mixer.position(id)));
                outputs[slideWay].push_back(mixer.isPlaying(id) ? 1.0f : 0.0f);
            }
        }
        EXPECT_EQ(outputs[0], outputs[1]) << c.channels << " channels, source rate " << c.rate << ", frequency "
                                          << c.frequency;
    }
}

// A voice whose volume or pan slides is mixed a chunk at a time with gains stepped frame by frame;
// adding a frequency slide to the rate it already has sends it through the frame loop instead, and
// changes nothing else: both ways must give the very same samples, positions and attributes, also
// when the sound ends or a fade stops the voice in the middle of a block.
TEST(AudioMixer, SlidingVolumeAndPanMixExactlyAsFrameByFrame) {
    struct Case {
        const char* name;
        int channels;
        int rate;
        float frequency;
        bool loop;
        int frames;
        Mixer::Attribute attribute;
        float target;
        std::uint32_t milliseconds;
    };
    // The slides and sounds end at different places within the 300-frame blocks. The 20 ms fade is
    // 882 frames and stops its voice in the third block; the 3 ms pan ends after about 132 frames,
    // in the first. The 400 frames at 30001 Hz last about 588 output frames, well short of their
    // 40 ms pan.
    const Case cases[] = {
        {"fade on a loop", 1, 22050, 0, true, 700, Mixer::Attribute::Volume, 0.2f, 50},
        {"fade to a stop", 2, 44100, 0, true, 3000, Mixer::Attribute::Volume, -1.0f, 20},
        {"pan past the end of the sound", 1, 11025, 30001, false, 400, Mixer::Attribute::Pan, -1.0f, 40},
        {"fade past the end of the sound", 2, 48000, 0, false, 900, Mixer::Attribute::Volume, 0.0f, 60},
        {"pan ending inside a block", 2, 22050, 0, true, 500, Mixer::Attribute::Pan, 0.9f, 3},
    };
    for (const Case& c : cases) {
        std::vector<float> outputs[2];
        for (int frameLoop = 0; frameLoop < 2; ++frameLoop) {
            Mixer mixer(44100);
            auto pcm = std::make_shared<PcmData>();
            pcm->channels = c.channels;
            pcm->sampleRate = c.rate;
            // One running index covers all channels, so the left and right of a stereo frame
            // differ and swapped channels would be noticed.
            for (int i = 0; i < c.frames * c.channels; ++i) pcm->samples.push_back(std::sin(0.23f * float(i)) * 0.5f);
            const int id = mixer.addVoice(std::make_unique<PcmSource>(pcm), 0, c.loop);
            mixer.setAttribute(id, Mixer::Attribute::Volume, 0.9f);
            if (c.frequency > 0) mixer.setAttribute(id, Mixer::Attribute::Frequency, c.frequency);
            mixer.play(id);
            mixer.slideAttribute(id, c.attribute, c.target, c.milliseconds);
            // The target has to be the rate in use, the source's own where no frequency was set,
            // so that the slide selects the frame loop without altering the pitch.
            if (frameLoop == 1)
                mixer.slideAttribute(id, Mixer::Attribute::Frequency, c.frequency > 0 ? c.frequency : float(c.rate),
                                     100000);
            // Twelve blocks are 3600 frames, about 82 ms, which outlasts the longest slide under
            // test, 60 ms.
            for (int block = 0; block < 12; ++block) {
                const std::vector<float> out = render(mixer, 300);
                outputs[frameLoop].insert(outputs[frameLoop].end(), out.begin(), out.end());
                outputs[frameLoop].push_back(float(mixer.position(id)));
                outputs[frameLoop].push_back(mixer.isPlaying(id) ? 1.0f : 0.0f);
                outputs[frameLoop].push_back(mixer.attribute(id, Mixer::Attribute::Volume));
                outputs[frameLoop].push_back(mixer.attribute(id, Mixer::Attribute::Pan));
                outputs[frameLoop].push_back(mixer.isSliding(id, c.attribute) ? 1.0f : 0.0f);
            }
        }
        EXPECT_EQ(outputs[0], outputs[1]) << c.name;
    }
}
