// The intro story on the loaded game: which scene, puppets and balloon show
// at which time, where the Earth, the burger joint and the fighter move, a
// frame step that jumps over an event, skipping at any moment without
// leaving anything behind, and captured frames.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "engine/core/TimeKeeper.h"
#include "engine/platform/AudioGroup.h"
#include "engine/platform/MemoryImageFile.h"
#include "engine/platform/ResourceManager.h"
#include "engine/platform/Sound.h"
#include "engine/platform/SoundChannel_Wrapper.h"
#include "engine/platform/VekAudio.h"
#include "engine/render/Skin.h"
#include "engine/render/Texture.h"
#include "engine/render/gui/ContextManager.h"
#include "engine/render/gui/FadingTextLabel.h"
#include "engine/render/gui/IrisWipe.h"
#include "game/EarthLogo.h"
#include "game/GameLogo.h"
#include "game/IntroStoryContext.h"
#include "game/PuppetChicken.h"
#include "game/SpeechBubble.h"
#include "game/StarfieldBackground.h"
#include "game/TextScrollerContext.h"
#include "game/menu/FireworkLaunch.h"
#include "host/win32/VirtualKeys.h"
#include "tests/game/GameTestSupport.h"
#include "tests/game/PngWriter.h"
#include "tests/platform/InputTestFixture.h"

namespace {

// The upper bound on a step in runTo. With frames this short two scene events rarely share a
// frame; the tests that want a jump pass a longer one.
constexpr double kFrame = 1.0 / 30.0;

// Each test runs on a freshly loaded game with a fixed date and scripted keys. Most build an
// IntroStoryContext of their own and drive it with runTo, which touches nothing but that intro;
// the skipping and the captured frames use the intro that the game itself pushed, fetched with
// introOnTop, and mix runTo with tick.
class IntroStoryTest : public gametest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // A skip raised in the base method returns from that method only, so without this check
        // the loading below would still run.
        if (IsSkipped()) {
            return;
        }
        // Not the fireworks' day, whatever the machine's clock says.
        savedReader = readLocalDate;
        // Installed before startGame and loadAll because the menu is built while loading and reads
        // the date once, in its constructor. The lambda captures nothing, so it converts to the
        // plain function pointer that readLocalDate holds.
        readLocalDate = [](std::int32_t* month, std::int32_t* day) {
            *month = 1;
            *day = 2;
        };
        // The host keeps a pointer to a member of this fixture, so TearDown has to clear it before
        // the fixture is destroyed.
        host::setInputDevices(&devices);
        startGame();
        // A fatal failure here keeps the test body from running on a half loaded game.
        ASSERT_TRUE(loadAll());
        h = float(vek->graphics->gameHeight);
    }
    void TearDown() override {
        // The source is a static that the pointer skip switches. It is put back here whatever the
        // test did, so that the next test starts with the engine's viewport.
        VekInput::viewportSource = &VekInput::engineViewport;
        host::setInputDevices(nullptr);
        readLocalDate = savedReader;
        GameFixture::TearDown();
    }

    // Runs the intro's timeline on its own clock up to t, in frames of at
    // most kFrame, the last one landing on t.
    static void runTo(IntroStoryContext& intro, double t, double frame = kFrame) {
        // Time only moves forward: a t at or before intro.time does nothing, so callers ask for
        // rising times. The clock is advanced before onUpdate, and an event due exactly at t has
        // therefore happened on return. Where rounding leaves the sum just short of t, one more
        // tiny step follows.
        while (intro.time < t) {
            const double step = std::min(frame, t - intro.time);
            intro.time += step;
            vek->timeKeeper->frameDelta = step; // the clock of the story text's own contexts
            intro.onUpdate(intro.time, step);
        }
    }

    // The intro waiting beneath the maker's logo.
    IntroStoryContext* pushedIntro() const {
        // Walks the stack from its bottom screen up. Null means that no intro is on the stack,
        // which the skipping test uses as proof that it was closed and deleted.
        for (BasicLink* node = game->contextManager->firstChild; node != nullptr; node = node->next) {
            if (auto* intro = dynamic_cast<IntroStoryContext*>(static_cast<VekBase*>(node))) {
                return intro;
            }
        }
        return nullptr;
    }
    // Skips the maker's logo; the intro is then the active top screen.
    IntroStoryContext* introOnTop() {
        // The intro is looked up before the logo closes, so the check after the tick shows that
        // the same object came on top. The check is not a fatal one because fatal assertions need
        // a void method; callers test the result for null.
        IntroStoryContext* intro = pushedIntro();
        static_cast<Context*>(game->contextManager->lastChild)->bFinished = 1;
        tick();
        EXPECT_EQ(game->contextManager->pTop, intro);
        return intro;
    }

    // Counts the channels in audio group 0 that carry the beep, or gives -1 where there is no
    // audio to look at. Other sounds may share the group, so callers compare with a count taken
    // beforehand.
    static int speechBeeps() {
        VekAudio* audio = vek->audio;
        if (audio == nullptr || audio->currentGroup(0) == nullptr) {
            return -1;
        }
        auto* beep = vek->resourceManager->find(U"speechBeep", true);
        int n = 0;
        for (BasicLink* node = audio->currentGroup(0)->firstChild; node != nullptr; node = node->next) {
            n += static_cast<SoundChannel_Wrapper*>(node)->resource == beep ? 1 : 0;
        }
        return n;
    }

    // Drawables and screens alive anywhere: what a leak of the intro's
    // objects would add to.
    static int liveScreensAndDrawables() {
        int n = 0;
        // The list is shared by the engine's objects, so its lock is held for the whole walk; an
        // object created or destroyed meanwhile would pull the links away.
        std::lock_guard<std::recursive_mutex> lock(vek->objectListMutex);
        for (BasicLink* node = vek->objectList.firstChild; node != nullptr; node = node->next) {
            VekBase* object = static_cast<ObjectListNode*>(node)->owner;
            // The condition groups as (drawable or screen) ? 1 : 0, so an object that is both
            // counts once.
            n += dynamic_cast<Renderable*>(object) != nullptr || dynamic_cast<Context*>(object) != nullptr ? 1 : 0;
        }
        return n;
    }

    void writeFrame(const std::string& name) {
        std::unique_ptr<MemoryImageFile> frame(vek->graphics->captureBackBuffer());
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(pngtest::writePng(name, *frame));
    }

    inputtest::ScriptedDevices devices;
    LocalDateReader savedReader = nullptr;
    // View height in view units, read once the game is loaded. Expected positions are written as
    // fractions of it.
    float h = 0.0f;
};

// What the intro shows at a moment.
struct Scene {
    // The default values let a table row name only what is on show: {.captions = 2} also demands
    // no logo, no Earth, no balloon and an unfinished intro.
    int captions = 0;    // fading labels: "presents" and its shadow, the legal line
    int logos = 0;       // game logos
    int storyBlocks = 0; // rising story texts
    bool earth = false;
    std::int32_t puppets = 0;
    bool burgerJoint = false;
    // Joined in child order without a separator, so two balloons up at once would give a text that
    // matches no single line.
    std::u32string balloons; // texts of the balloons shown
    bool finished = false;

    // Compares the members one by one, so a field added to Scene is checked in each row without
    // further code.
    friend bool operator==(const Scene&, const Scene&) = default;
};

// Lets a failed comparison print both scenes in words. The balloon text goes through toUtf8
// because a narrow stream cannot print a char32_t string.
std::ostream& operator<<(std::ostream& out, const Scene& s) {
    return out << "captions " << s.captions << ", logos " << s.logos << ", story " << s.storyBlocks << ", earth "
               << s.earth << " with " << s.puppets << ", burger joint " << s.burgerJoint << ", balloons \""
               << toUtf8(s.balloons) << "\", finished " << s.finished;
}

Scene sceneOf(IntroStoryContext& intro) {
    Scene s;
    for (BasicLink* node = intro.firstChild; node != nullptr; node = node->next) {
        auto* child = static_cast<VekBase*>(node);
        // A child marked for deletion stays linked until it is cleaned up, but it no longer
        // belongs to the scene.
        if (child->pendingDelete != 0) {
            continue;
        }
        s.captions += dynamic_cast<FadingTextLabel*>(child) != nullptr ? 1 : 0;
        s.logos += dynamic_cast<GameLogo*>(child) != nullptr ? 1 : 0;
        s.storyBlocks += dynamic_cast<TextScrollerContext*>(child) != nullptr ? 1 : 0;
        // A balloon whose time has run out may still be a child, so the time left decides whether
        // it counts as shown. The last one starts at 70 s with 4 s to go, hence no text in the row
        // for 74.1 s.
        if (auto* bubble = dynamic_cast<SpeechBubble*>(child); bubble != nullptr && bubble->timeLeft > 0.0) {
            s.balloons += bubble->text.text;
        }
    }
    s.earth = intro.earthLogo != nullptr;
    // The puppets are the Earth's own children, so without an Earth the number is 0.
    s.puppets = s.earth ? intro.earthLogo->childCount : 0;
    // The joint and its fighter come as a pair; one without the other reads as false and fails the
    // row.
    s.burgerJoint = intro.burgerJoint != nullptr && intro.fighterPuppet != nullptr;
    s.finished = intro.bFinished != 0;
    return s;
}

TEST_F(IntroStoryTest, TheTimelineShowsEachSceneAndBalloonInTurn) {
    IntroStoryContext intro;
    ASSERT_EQ(intro.firstChild, intro.starfield);
    EXPECT_FLOAT_EQ(intro.starfield->speed.target, 8.0f) << "the stars speed up to cruise";
    EXPECT_EQ(intro.bCloseOnAnyInput, 1);
    EXPECT_EQ(intro.bCloseOnBack, 1);
    EXPECT_EQ(intro.bShowPointer, 0);
    // One intro runs through all the rows, so they must stay in order of time. Pairs such as 1.9
    // and 2.0, or 76.5 and 76.6, enclose an event from both sides and so pin down its moment.
    const struct {
        double t;
        Scene scene;
        // The speed the stars are heading for, not the one they have reached: the target switches
        // at once, the speed itself may still be changing.
        float starsHeadFor;
    } timeline[] = {
        {1.9, {}, 8.0f},
        {2.0, {.captions = 2}, 8.0f},
        {5.9, {}, 8.0f},
        {6.0, {.captions = 1, .logos = 1}, 8.0f},
        {10.9, {.logos = 1}, 8.0f},
        {11.0, {.logos = 1, .storyBlocks = 1}, 100.0f},
        {16.0, {.logos = 1, .storyBlocks = 1, .earth = true}, 100.0f},
        {22.0, {.logos = 1, .storyBlocks = 1, .earth = true}, 8.0f},
        {26.0, {.logos = 1, .storyBlocks = 2, .earth = true, .puppets = 850}, 8.0f},
        {41.0, {.logos = 1, .storyBlocks = 3, .earth = true, .puppets = 850}, 100.0f},
        {49.0, {.logos = 1, .storyBlocks = 4, .earth = true, .puppets = 850}, 100.0f},
        {53.0, {.logos = 1, .storyBlocks = 4, .burgerJoint = true}, 100.0f},
        {59.0, {.logos = 1, .storyBlocks = 4, .burgerJoint = true}, 8.0f},
        {63.0, {.logos = 1, .storyBlocks = 4, .burgerJoint = true, .balloons = U"I'll have the chicken burger."}, 8.0f},
        {65.6, {.logos = 1, .storyBlocks = 4, .burgerJoint = true}, 8.0f},
        {66.0, {.logos = 1, .storyBlocks = 4, .burgerJoint = true, .balloons = U"Would you like fries with that?"}, 8.0f},
        {70.0, {.logos = 1, .storyBlocks = 4, .burgerJoint = true, .balloons = U"Uhh..."}, 8.0f},
        {74.1, {.logos = 1, .storyBlocks = 4, .burgerJoint = true}, 8.0f},
        {76.5, {.logos = 1, .storyBlocks = 4, .burgerJoint = true}, 8.0f},
        {76.6, {.logos = 1, .storyBlocks = 4, .burgerJoint = true, .finished = true}, 8.0f},
    };
    const int beepsBefore = speechBeeps();
    // The iris belongs to the game's context manager, and this intro, though never pushed, closes
    // that same one. Its target is set to open first, so that the change to 1 can only come from
    // the timeline.
    IrisWipe& iris = *game->contextManager->pIris;
    iris.target = 0.0f;
    for (const auto& step : timeline) {
        runTo(intro, step.t);
        EXPECT_EQ(sceneOf(intro), step.scene) << "at " << step.t << " s";
        EXPECT_FLOAT_EQ(intro.starfield->speed.target, step.starsHeadFor) << "at " << step.t << " s";
        // Without audio the count is -1 and the beeps go unchecked; the scenes are still compared.
        if (beepsBefore >= 0) {
            // The number of balloons started so far, not of those on show: at 65.6 s the first has
            // gone but its beep still counts, and at 74.1 s the number stays 3.
            const int balloons = step.t >= 70.0 ? 3 : step.t >= 66.0 ? 2 : step.t >= 63.0 ? 1 : 0;
            EXPECT_EQ(speechBeeps(), beepsBefore + balloons) << "one beep per balloon, at " << step.t << " s";
        }
        EXPECT_EQ(iris.target, step.t >= 75.0 ? 1.0f : 0.0f) << "the iris closes from 75 s, at " << step.t << " s";
    }
}

TEST_F(IntroStoryTest, TheEarthRisesAndLeavesTheBurgerJointArrivesAndTheBalloonsSitAtTheirSpeakers) {
    IntroStoryContext intro;
    const struct {
        double t;
        float earthY; // NaN: no Earth
        float jointY; // NaN: no burger joint
    } moves[] = {
        {16.0, -h, NAN},          {21.0, -0.25f * h, NAN}, {26.0, 0.0f, NAN}, {41.0, 0.0f, NAN},
        {46.0, 0.25f * h, NAN},   {51.0, h, NAN},          {53.0, NAN, -h},   {58.0, NAN, -0.25f * h},
        {63.0, NAN, 0.0f},        {70.0, NAN, 0.0f},
    };
    for (const auto& m : moves) {
        runTo(intro, m.t);
        SCOPED_TRACE(m.t);
        // NaN marks absence and equals nothing, itself included, so it has to be asked for with
        // isnan. The check is fatal because the lines below read positions through these pointers.
        ASSERT_EQ(intro.earthLogo != nullptr, !std::isnan(m.earthY));
        if (intro.earthLogo != nullptr) {
            // A thousandth of the view height leaves room for the rounding in float positions.
            EXPECT_NEAR(intro.earthLogo->position.y, m.earthY, 1e-3f * h);
            EXPECT_FLOAT_EQ(intro.earthLogo->position.x, 0.0f);
            EXPECT_FLOAT_EQ(intro.earthLogo->scale.x, 0.75f);
        }
        ASSERT_EQ(intro.burgerJoint != nullptr, !std::isnan(m.jointY));
        if (intro.burgerJoint != nullptr) {
            EXPECT_NEAR(intro.burgerJoint->position.y, m.jointY, 1e-3f * h);
            const Vec3f fighter = intro.fighterPuppet->position;
            // The fighter stands 80 units left of and below the joint for the whole ride, so it is
            // checked against the joint's present position and not against a table.
            EXPECT_FLOAT_EQ(fighter.x, intro.burgerJoint->position.x - 80.0f);
            EXPECT_FLOAT_EQ(fighter.y, intro.burgerJoint->position.y - 80.0f);
            EXPECT_FLOAT_EQ(intro.fighterPuppet->rotation.z, -std::numbers::pi_v<float> / 32.0f);
        }
    }
    // The balloons: the fighter's mirrored at (-120, -60), the joint's at (70, 40).
    std::vector<SpeechBubble*> balloons;
    for (BasicLink* node = intro.firstChild; node != nullptr; node = node->next) {
        if (auto* bubble = dynamic_cast<SpeechBubble*>(static_cast<VekBase*>(node))) {
            balloons.push_back(bubble);
        }
    }
    // This walk does not look at timeLeft, so a count of 1 shows that expired balloons really
    // leave the child list and are not just hidden.
    ASSERT_EQ(balloons.size(), 1u) << "the first two have expired by 70 s";
    EXPECT_EQ(balloons[0]->position, (Vec3f{-120.0f, -60.0f, 0.0f}));
    EXPECT_FLOAT_EQ(balloons[0]->scale.x, -1.0f);
    // The balloon was made in the step that landed on 70 s, and none of its 4 seconds has been
    // used up.
    EXPECT_NEAR(balloons[0]->timeLeft, 4.0, 1e-9);

    // The sign changes every half second: frame 0 while trunc(2t) is even.
    auto* joint = dynamic_cast<Texture*>(vek->resourceManager->find(U"bmp_burgerjoint", true));
    for (const double t : {70.25, 70.5, 70.75, 71.0}) {
        runTo(intro, t, 0.01);
        // Worked through: 70.25 gives 140.5, cut to 140, frame 0; 70.5 gives 141, frame 1; 70.75
        // gives 141.5, cut to 141, still frame 1; 71.0 gives 142, frame 0 again.
        EXPECT_EQ(intro.burgerJoint->pSkin, joint->skins[std::size_t(std::int64_t(2.0 * t) % 2)]) << t;
    }
}

TEST_F(IntroStoryTest, AFrameThatJumpsOverAnEventStillRunsItOnce) {
    IntroStoryContext intro;
    runTo(intro, 1.9);
    // One step of 0.7 s from 1.9 s passes over the captions' start at 2.0 s without landing on it.
    runTo(intro, 2.6, 0.7);
    EXPECT_EQ(sceneOf(intro).captions, 2);
    runTo(intro, 2.7);
    EXPECT_EQ(sceneOf(intro).captions, 2) << "not again";
    // Over the Earth's whole stay at once: it comes and goes in one frame.
    runTo(intro, 15.9);
    // A single step of 38.1 s. Creating and removing the Earth, then bringing the joint, have to
    // happen in their order within one onUpdate, or an Earth would be left over.
    runTo(intro, 54.0, 38.1);
    EXPECT_EQ(intro.earthLogo, nullptr);
    EXPECT_NE(intro.burgerJoint, nullptr);
    EXPECT_EQ(sceneOf(intro).storyBlocks, 4) << "one block each at 11, 26, 41 and 49 s";
}

TEST_F(IntroStoryTest, SkippingAtAnyMomentLeavesNothingBehind) {
    enum Input { kFire, kEscape, kPointer };
    // The moments differ in what is alive: almost nothing, the logo, the Earth with its 850
    // puppets, the first balloon, the last balloon.
    const struct {
        double t;
        Input input;
    } skips[] = {{0.5, kFire}, {8.0, kEscape}, {30.0, kPointer}, {64.0, kFire}, {72.0, kEscape}};
    int settled = -1;
    for (const auto& skip : skips) {
        SCOPED_TRACE(skip.t);
        // Negative only on the first pass, which uses the game that SetUp loaded. Later passes
        // load afresh, since the skip before has used up that game's intro.
        if (settled >= 0) {
            restart();
            ASSERT_TRUE(loadAll());
        }
        IntroStoryContext* intro = introOnTop();
        ASSERT_NE(intro, nullptr);
        runTo(*intro, skip.t);
        // One frame with nothing held, so that the key or button going down afterwards is a new
        // press.
        tick();
        switch (skip.input) {
        case kFire: devices.setVirtualKey(host::VK_SPACE, true); break;
        case kEscape: devices.setVirtualKey(host::VK_ESCAPE, true); break;
        case kPointer:
            // No window here: the mouse's pixels are the view's.
            VekInput::viewportSource = &VekInput::standardViewport;
            vek->input->setInputMode(1);
            // The middle of the view. The move gets a frame of its own before the button goes
            // down.
            vek->input->onMouseMove(vek->graphics->gameWidth / 2, vek->graphics->gameHeight / 2);
            tick();
            vek->input->onMouseButtonDown(0);
            break;
        }
        tick();
        devices.setVirtualKey(host::VK_SPACE, false);
        devices.setVirtualKey(host::VK_ESCAPE, false);
        if (skip.input == kPointer) {
            vek->input->onMouseButtonUp(0);
        }
        tick();
        EXPECT_EQ(pushedIntro(), nullptr) << "closed and deleted";
        // A few more frames give objects that were only marked for deletion time to go before the
        // count.
        for (int i = 0; i < 3; ++i) {
            tick();
        }
        // Whatever the intro showed when it was cut short, the same number of
        // drawables and screens is left as after a skip in its first second.
        const int live = liveScreensAndDrawables();
        if (settled < 0) {
            settled = live;
        } else {
            EXPECT_EQ(live, settled);
        }
    }
}

// Pixels brighter than the night sky in a box of view units around a view
// point; the share of the box's pixels.
double litShareAround(const MemoryImageFile& frame, const Vec3f& at, float halfWidth, float halfHeight) {
    // Pixels per view unit, taken from the widths and used for both axes, so the frame must have
    // the view's proportions. A frame 1280 wide over a view 640 wide gives 2, and a box 80 units
    // to each side of the centre then runs from pixel 480 to 800.
    const float k = float(frame.width) / float(vek->graphics->gameWidth);
    const int x0 = std::max(int(float(frame.width) / 2 + (at.x - halfWidth) * k), 0);
    const int x1 = std::min(int(float(frame.width) / 2 + (at.x + halfWidth) * k), int(frame.width));
    // View y grows upwards and rows count downwards, so the box's upper edge gives the first row.
    // Like the columns, the rows are cut to the frame, and what lies outside does not enter the
    // share.
    const int y0 = std::max(int(float(frame.height) / 2 - (at.y + halfHeight) * k), 0);
    const int y1 = std::min(int(float(frame.height) / 2 - (at.y - halfHeight) * k), int(frame.height));
    int lit = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::uint32_t p = frame.row(y)[x];
            // The three colour bytes are added and the top byte is left out. The limit of 120 out
            // of 765 is an average of 40 per channel.
            lit += ((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF)) > 120 ? 1 : 0;
        }
    }
    // A box wholly outside the frame is empty after the cut and gives 0 instead of a division by
    // zero.
    return x1 > x0 && y1 > y0 ? double(lit) / double((x1 - x0) * (y1 - y0)) : 0.0;
}

TEST_F(IntroStoryTest, FramesOfTheStoryWithItsCaptionsEarthAndBalloons) {
    IntroStoryContext* intro = introOnTop();
    ASSERT_NE(intro, nullptr);
    EXPECT_GT(game->contextManager->pIris->amount, 0.9f) << "it opens out of black";
    EXPECT_EQ(game->contextManager->pIris->target, 0.0f);
    const struct {
        double t;
        const char* file;
    } shots[] = {{3.0, "intro-03s-presents.png"},
                 {8.0, "intro-08s-logo.png"},
                 {31.0, "intro-31s-earth.png"},
                 {64.0, "intro-64s-balloon.png"},
                 {67.0, "intro-67s-balloon.png"}};
    for (const auto& shot : shots) {
        runTo(*intro, shot.t);
        tick();
        // runTo moves only the intro's clock, so the iris is still near its closed start. It is
        // forced open after the tick and just before drawing, or black would cover the picture.
        game->contextManager->pIris->amount = 0.0f;
        VekGraphics& g = *vek->graphics;
        ASSERT_TRUE(g.beginFrame());
        game->contextManager->draw();
        // Read between drawing and present, because the back buffer's contents need not survive a
        // present. The null check waits until after present, so the begun frame is finished even
        // when the capture fails.
        std::unique_ptr<MemoryImageFile> frame(g.captureBackBuffer());
        g.present();
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(pngtest::writePng(shot.file, *frame));
        if (shot.t == 3.0) {
            EXPECT_GT(litShareAround(*frame, Vec3f{}, 80.0f, 10.0f), 0.1) << "the white caption";
        }
        if (shot.t == 31.0) {
            // At 31 s the Earth rests at the centre, between its arrival at 26 s and its departure
            // at 41 s, so the box does not have to follow a movement.
            EXPECT_GT(litShareAround(*frame, intro->earthLogo->position, 40.0f, 40.0f), 0.9) << "the Earth at the centre";
        }
        if (shot.t >= 64.0) {
            const SpeechBubble* bubble = nullptr;
            for (BasicLink* node = intro->firstChild; node != nullptr; node = node->next) {
                // Keeps the last balloon found, so if an expired one were still listed ahead of it
                // the newer one would be measured.
                bubble = dynamic_cast<SpeechBubble*>(static_cast<VekBase*>(node)) ? static_cast<SpeechBubble*>(node) : bubble;
            }
            ASSERT_NE(bubble, nullptr);
            // Inside its borders the panel covers the stars.
            EXPECT_GT(litShareAround(*frame, bubble->text.position, bubble->pSkin->width / 2.0f - 20.0f,
                                     bubble->pSkin->height / 2.0f - 20.0f),
                      0.95)
                << "the balloon's panel";
        }
    }
}

} // namespace
