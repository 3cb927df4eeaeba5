// The classic sound calls: the pan follows the play-field x, the stereo
// setting can centre everything, and centred sounds have no pan.

#include <gtest/gtest.h>

#include <memory>

#include "engine/platform/AudioGroup.h"
#include "engine/platform/SoundChannel_Wrapper.h"
#include "engine/platform/VekAudio.h"
#include "game/classic/ClassicSound.h"
#include "game/classic/ResourceHandle.h"
#include "tests/game/ClassicFixture.h"

namespace classictest {
namespace {

class ClassicSoundTest : public ClassicFixture {
protected:
    void SetUp() override {
        ClassicFixture::SetUp();
        audio = std::make_unique<VekAudio>();
    }
    void TearDown() override {
        audio.reset();
        ClassicFixture::TearDown();
    }

    // Records of the sounds started so far, the last one first.
    int plays() const { return audio->currentGroup(0)->childCount; }
    float lastPan() const {
        return static_cast<SoundChannel_Wrapper*>(audio->currentGroup(0)->lastChild)->pan;
    }

    std::unique_ptr<VekAudio> audio;
};

TEST_F(ClassicSoundTest, PanFollowsThePlayFieldX) {
    if (audio->currentGroup(0) == nullptr || audio->bStereoPanning == 0) {
        GTEST_SKIP() << "no audio output here";
    }
    const struct {
        double scrollX;
        int x;
        float pan;
    } cases[] = {{0, 320, 0.0f}, {0, 0, -1.0f}, {0, 640, 1.0f}, {0, 480, 0.5f}, {0, -200, -1.0f},
                 {100, 420, 0.0f}, {100, 100, -1.0f}};
    for (const auto& c : cases) {
        state.scrollX = c.scrollX;
        const int before = plays();
        playSoundPanned(state.sndShot, c.x);
        ASSERT_EQ(plays(), before + 1) << c.x;
        EXPECT_FLOAT_EQ(lastPan(), c.pan) << "x " << c.x << " scroll " << c.scrollX;
    }
    // Without stereo panning every sound is centred.
    audio->bStereoPanning = 0;
    playSoundPanned(state.sndShot, 0);
    EXPECT_FLOAT_EQ(lastPan(), 0.0f);
}

TEST_F(ClassicSoundTest, CentredSoundsHaveNoPan) {
    if (audio->currentGroup(0) == nullptr) {
        GTEST_SKIP() << "no audio output here";
    }
    state.scrollX = 250;
    playSoundCentred(state.sndGetBonus);
    EXPECT_FLOAT_EQ(lastPan(), 0.0f);
}

}  // namespace
}  // namespace classictest
