/*
 * Checks what the form builds while loading, and the small objects of its intro. The fixture
 * creates the form, a windowed display and three asset lists by hand, and the display takes its
 * time from a member variable, so waits cost no real time. One test reads progress bar pixels from
 * the back buffer; two others open the generated archive, call loadAssets() and inspect the
 * results. The intro objects need no form: they get a null display and run frame by frame until
 * they set their dead flag.
 */
#include "classic/TForm1.h"

#include <gtest/gtest.h>

#include "tests/classic/ProgramFolder.h"

#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "classic/DelaySprite.h"
#include "classic/DelayText.h"
#include "classic/IntroChicken.h"
#include "classic/engine/Sound.h"
#include "classic/engine/SpriteFont.h"
#include "classic/engine/Surface.h"
#include "classic/engine/SurfaceChain.h"
#include "classic/engine/VekDX.h"
#include "classic/engine/VekFileManager.h"
#include "classic/engine/VekListOwner.h"
#include "classic/game/Direction.h"
#include "host/ddraw/DirectDrawSurface.h"

namespace {

using classic::TForm1;

int listSize(const classic::VekListOwner* list) {
    int n = 0;
    for (const classic::VekBase* obj = list->children.head; obj != nullptr; obj = obj->next)
        ++n;
    return n;
}

std::uint16_t pixelAt(classic::Surface* surface, int x, int y) {
    host::DDSURFACEDESC2 desc;
    EXPECT_EQ(surface->dds->Lock(nullptr, &desc, host::DDLOCK_WAIT, nullptr), host::DD_OK);
    // lPitch counts bytes and may exceed width * 2, so the row is found on a byte pointer before
    // the cast to 16-bit pixels. The pointer is valid only until Unlock, hence the copy into value
    // first.
    const auto* row = static_cast<const std::uint8_t*>(desc.lpSurface) + y * desc.lPitch;
    const std::uint16_t value = reinterpret_cast<const std::uint16_t*>(row)[x];
    surface->dds->Unlock(nullptr);
    return value;
}

// The form with a windowed display on an injected clock and its three asset lists.
class Assets : public ::testing::Test {
protected:
    // The order matters: the display is given the form, and each list is given the display.
    void SetUp() override {
        form = std::make_unique<TForm1>();
        form->display = new classic::VekDX(
            form.get(), 0, 640, 480, 16, [this] { return clock; }, [this](std::int32_t ms) { clock += ms; });
        form->display->frameTimer.start(TForm1::framePeriodMs);
        form->fontList = new classic::VekListOwner(form->display);
        form->imageList = new classic::VekListOwner(form->display);
        form->soundList = new classic::VekListOwner(form->display);
    }
    void TearDown() override { form.reset(); }

    std::int32_t clock = 5000;
    std::unique_ptr<TForm1> form;
};

TEST_F(Assets, ProgressBarGrowsFourPixelsAStepToItsFullWidth) {
    form->barFrameColour = 0x1234;
    form->barFillColour = 0xFFFF;
    classic::Surface* back = form->display->back;
    struct Case {
        int step;
        int filled;
    };
    // The fill starts at column 218 and covers 4 * step pixels. Step 43 gives 172, so 389 is the
    // last filled column and 390 is still black; step 50 reaches 417, the full 200 pixels.
    for (const Case c : {Case{1, 4}, Case{43, 172}, Case{50, 200}}) {
        form->showProgress(c.step);
        EXPECT_EQ(pixelAt(back, 218 + c.filled - 1, 240), 0xFFFF) << "step " << c.step;
        EXPECT_EQ(pixelAt(back, 218 + c.filled, 240), 0) << "step " << c.step;
    }
    // The frame: one black pixel, then the frame colour around the 200 x 20 bar.
    EXPECT_EQ(pixelAt(back, 418, 240), 0);
    EXPECT_EQ(pixelAt(back, 419, 240), 0x1234);
    EXPECT_EQ(pixelAt(back, 216, 240), 0x1234);
    EXPECT_EQ(pixelAt(back, 420, 240), 0);
    // Vertically the same gap holds: the bar takes rows 230 to 249, with the frame at 251 below
    // and 228 above.
    EXPECT_EQ(pixelAt(back, 300, 228), 0x1234);
    EXPECT_EQ(pixelAt(back, 300, 251), 0x1234);
    EXPECT_EQ(pixelAt(back, 300, 250), 0);
}

TEST_F(Assets, GeneratedArchiveLoadsEveryAssetWithItsSettings) {
    const std::filesystem::path archive = generatedArchive();
    if (archive.empty())
        GTEST_SKIP() << "no generated Vornak.dat (run a full build)";
    // The archive has to be open before loadAssets(); otherwise the file manager would look for
    // the assets on disk.
    form->display->fileManager().open(archive.string());
    form->loadAssets();

    // The 24 images are the 20 chains and 4 surfaces checked below; 14 sounds and 3 fonts fill the
    // other lists.
    EXPECT_EQ(listSize(form->imageList), 24);
    EXPECT_EQ(listSize(form->soundList), 14);
    EXPECT_EQ(listSize(form->fontList), 3);
    EXPECT_EQ(form->chickenChain2, nullptr);
    EXPECT_EQ(form->chickenChain3, nullptr);
    for (classic::SurfaceChain* chain :
         {form->chickenbChain, form->chickenAttackChain, form->fighterChain, form->sparcChain, form->crystalChain,
          form->smokeChain, form->missileChain, form->exhaustChain, form->shieldChain, form->eggChain,
          form->chickenlegChain, form->giftboxChain, form->asteroidBigRockChain, form->asteroidSmallRockChain,
          form->asteroidBigFireChain, form->asteroidSmallFireChain, form->featherChain, form->burgerChain,
          form->talkbubbleChain, form->chickenBossChain}) {
        ASSERT_NE(chain, nullptr);
        EXPECT_GT(chain->count, 0);
    }
    for (classic::Surface* s : {form->skySurface, form->earthSurface, form->heartSurface, form->logoSmallSurface}) {
        ASSERT_NE(s, nullptr);
        EXPECT_GT(s->width, 0);
    }
    for (classic::Sound* s : {form->snd2001, form->sndSpace, form->sndBonewah, form->sndFanfar1, form->sndFx11,
                              form->sndFx110, form->sndRdfx31, form->sndRdfx31Boss, form->sndTr3_239,
                              form->sndCannonfire, form->sndFx113, form->sndChomp, form->sndGpolice12,
                              form->sndHarley1})
        EXPECT_NE(s, nullptr);

    EXPECT_EQ(form->skySurface->bltFlags, 0u);
    EXPECT_EQ(form->skySurface->hotX, 0);
    EXPECT_EQ(form->skySurface->hotY, 0);
    EXPECT_EQ(form->earthSurface->hotX, form->earthSurface->width / 2);
    EXPECT_DOUBLE_EQ(form->chickenbChain->getSurf(0)->collisionScale, 0.75);
    EXPECT_DOUBLE_EQ(form->fighterChain->getSurf(0)->collisionScale, 0.5);
    EXPECT_DOUBLE_EQ(form->crystalChain->getSurf(0)->collisionScale, 0.25);
    EXPECT_DOUBLE_EQ(form->chickenBossChain->getSurf(0)->collisionScale, 0.75);
    EXPECT_EQ(form->exhaustChain->getSurf(0)->hotY, 0);
    EXPECT_EQ(form->burgerChain->getSurf(0)->delay, 10);
    EXPECT_EQ(form->burgerChain->getSurf(1)->delay, 10);
    EXPECT_EQ(form->fontSmall->spaceWidth, 6);
    EXPECT_EQ(form->fontTiny->spaceWidth, 2);
    // The product is taken before the integer division, so an average width of 10 would give 30 /
    // 4 = 7.
    EXPECT_EQ(form->fontLarge->spaceWidth, form->fontLarge->avgWidth * 3 / 4);
    // Every frame the intro shows exists in the generated archive.
    EXPECT_GE(form->smokeChain->count, 21);
    EXPECT_GE(form->fighterChain->count, 5);
    EXPECT_GE(form->talkbubbleChain->count, 3);
    EXPECT_GE(form->burgerChain->count, 2);
    // Entry 0 points up the screen. The angle 1.5705 is slightly less than half pi, so the value
    // is close to -1 but not equal to it.
    EXPECT_DOUBLE_EQ(classic::dirY[0], -std::sin(1.5705));
}

TEST_F(Assets, TheTinyPromptsOfTheRightPlayerSlotEndOnTheScreen) {
    const std::filesystem::path archive = generatedArchive();
    if (archive.empty())
        GTEST_SKIP() << "no generated Vornak.dat (run a full build)";
    form->display->fileManager().open(archive.string());
    form->loadAssets();
    // Left-aligned 42 and 38 pixels from the right edge of the 640-pixel screen.
    struct Case {
        int x;
        const char* text;
    };
    // Ending at exactly 640 is allowed, because the last column drawn is then 639.
    for (const Case c : {Case{598, "press fire"}, Case{602, "to join in"}, Case{598, "game over!"}})
        EXPECT_LE(c.x + form->fontTiny->textWidth(c.text), 640) << c.text;
}

// Counts the frames an intro object runs until it flags itself dead.
int framesUntilDead(classic::VekBase& obj, int limit = 10000) {
    // Counting starts at 1, so the result equals the number of process() calls made. The limit
    // turns an object that never dies into -1 and a failed comparison instead of an endless loop.
    for (int frame = 1; frame <= limit; ++frame) {
        obj.process();
        if (obj.dead)
            return frame;
    }
    return -1;
}

TEST(IntroObjects, ParticlesReachTheCentreWithinTheirFrameLoop) {
    classic::fillDirectionTables();
    struct Case {
        int distance;
        int frames;
    };
    // 2000 and 6999 are the ends of the starting range checked below. 3.5 times the distance adds
    // only 61 frames, so the approach is not at constant speed.
    for (const Case c : {Case{2000, 193}, Case{6999, 254}}) {
        classic::IntroChicken particle(nullptr);
        particle.distance = c.distance;
        EXPECT_EQ(framesUntilDead(particle), c.frames) << c.distance;
        EXPECT_LT(particle.distance, 20);
    }
    classic::IntroChicken fresh(nullptr);
    EXPECT_GE(fresh.distance, 2000);
    EXPECT_LT(fresh.distance, 7000);
    EXPECT_GE(fresh.angle, 0);
    EXPECT_LT(fresh.angle, 256);
}

TEST(IntroObjects, DelayedTextAndSpriteRunForTheirTimeAfterTheirDelay) {
    // The first 300 calls use up the delay and leave the duration at 130. Only then does the
    // duration count down, so the two phases add up instead of overlapping.
    classic::DelayText the(nullptr, 160, "the", 300, 130);
    for (int frame = 1; frame <= 300; ++frame)
        the.process();
    EXPECT_EQ(the.delay, 0);
    EXPECT_EQ(the.duration, 130);
    EXPECT_EQ(framesUntilDead(the), 130); // drawn in frames 301 to 430, dead at the end of 430

    classic::DelaySprite earth(nullptr, 320, 240, nullptr);
    earth.lifetime = 905;
    EXPECT_EQ(framesUntilDead(earth), 905);

    // The same rule for the sprite: 100 frames of delay plus 80 of lifetime make 180.
    classic::DelaySprite bubble(nullptr, 380, 350, nullptr);
    bubble.delay = 100;
    bubble.lifetime = 80;
    EXPECT_EQ(framesUntilDead(bubble), 180);
}

} // namespace
