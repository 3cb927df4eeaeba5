/*
 * Plays a mixer against a hand-set clock with no sound device: pumping renders the frames for the
 * time since the last pump, so 0.25 s at 1000 Hz moves a voice 250 frames.
 */
#include "host/audio/Mixer.h"
#include "host/audio/PcmSource.h"
#include "host/audio/SilentAudioOutput.h"

#include <gtest/gtest.h>

using host::Mixer;

TEST(AudioSilentOutput, TimeMovesTheMixerOnWhileNothingIsHeard) {
    Mixer mixer(1000);
    auto pcm = std::make_shared<host::PcmData>();
    pcm->sampleRate = 1000;
    pcm->samples.assign(5000, 0.5f);
    const int voice = mixer.addVoice(std::make_unique<host::PcmSource>(pcm), 0, false);
    mixer.play(voice);

    double now = 100.0;
    // The clock is captured by reference, so changing now moves the output's time.
    host::SilentAudioOutput output(mixer, [&] { return now; });
    output.pump();
    EXPECT_EQ(mixer.position(voice), 0);
    now += 0.25;
    output.pump();
    EXPECT_EQ(mixer.position(voice), 250);

    output.setPaused(true);
    now += 1.0;
    output.pump();
    EXPECT_EQ(mixer.position(voice), 250) << "held: time does not play";
    output.setPaused(false);
    now += 0.1;
    output.pump();
    EXPECT_EQ(mixer.position(voice), 350) << "the held time is not made up afterwards";

    now += 30.0;
    output.pump();
    EXPECT_EQ(mixer.position(voice), 1350) << "a long stall moves at most a second";
    // Each pump is cut to 1000 frames: 1350 + 4 * 1000 passes the 5000-frame end.
    for (int i = 0; i < 4; ++i) {
        now += 10.0;
        output.pump();
    }
    EXPECT_FALSE(mixer.isPlaying(voice)) << "sounds still end";
}
