// Holding back a sound library's chatter: whatever is written to standard
// error meanwhile, by any means, is held, and only the lines that matter go on.

#include "host/audio/StderrCapture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

void writeRaw(const std::string& text) { ASSERT_EQ(write(2, text.data(), text.size()), ssize_t(text.size())); }

TEST(StderrCaptureTest, HoldsEverythingAndPassesOnAllButTheDroppedLines) {
    testing::internal::CaptureStderr();
    std::string held;
    {
        host::StderrCapture capture;
        writeRaw("ALSA lib confmisc.c:855:(parse_card) cannot find card '0'\n");
        std::fprintf(stderr, "a line of our own\n"); // through the C library's stream
        writeRaw("ALSA lib pcm.c:2666:(snd_pcm_open_noupdate) Unknown PCM default\nlast, without a line break");
        held = capture.finish();
        host::StderrCapture::passOn(held, "ALSA lib ");
    }
    {
        host::StderrCapture unfinished;
        writeRaw("\nALSA lib kept when nobody sorts it\n");
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "a line of our own\nlast, without a line break\nALSA lib kept when nobody sorts it\n");
    EXPECT_EQ(held, "ALSA lib confmisc.c:855:(parse_card) cannot find card '0'\na line of our own\n"
                    "ALSA lib pcm.c:2666:(snd_pcm_open_noupdate) Unknown PCM default\nlast, without a line break");
}

} // namespace
