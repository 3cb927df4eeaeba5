// The classic program's intro and closing screens on the injected clock: the logo pictures and
// how long each stays, the story's texts, earth and talk bubbles by the frames in which they show,
// the scroll and the sky's speed through both scenes, and the three closing screens with their
// texts, picture and waits (the last one a minute).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "classic/DelaySprite.h"
#include "classic/DelayText.h"
#include "classic/IntroChicken.h"
#include "classic/engine/SpriteFont.h"
#include "classic/engine/Surface.h"
#include "classic/engine/SurfaceChain.h"
#include "classic/game/Background.h"
#include "host/ddraw/DirectDrawSurface.h"
#include "host/input/DikCodes.h"
#include "tests/classic/GameFixture.h"

namespace {

using namespace classic;

// The picture on the back buffer, as one number.
std::uint64_t pictureOnBack() {
    const host::DirectDrawSurface& back = *Form1->display->back->dds;
    std::uint64_t h = 1469598103934665603ull;
    for (int y = 0; y < back.height(); ++y)
        for (int x = 0; x < back.width(); ++x)
            h = (h ^ back.pixel(x, y)) * 1099511628211ull;
    return h;
}

// What the screen showed and for how long: the sleeps of the clock, one entry per picture.
struct Shown {
    std::uint64_t picture;
    int ms;
    bool operator==(const Shown&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Shown& s) {
    return out << "picture " << std::hex << s.picture << std::dec << " for " << s.ms << " ms";
}

class Timelines : public GameFixture {
protected:
    // Records the pictures the clock sleeps on while `recording` says so.
    template <class While>
    void recordScreens(While recording) {
        onSleep = [this, recording](std::int32_t ms) {
            if (!recording())
                return;
            const std::uint64_t picture = pictureOnBack();
            if (!screens.empty() && screens.back().picture == picture)
                screens.back().ms += ms;
            else
                screens.push_back({picture, ms});
        };
    }

    // A picture drawn as the screens draw them: black, then texts centred on x 320 and pictures.
    struct Line {
        bool large;
        int y;
        const char* text;
    };
    static std::uint64_t screenOf(std::initializer_list<Line> before, const char* picture, int pictureTop,
                                  std::initializer_list<Line> after = {}) {
        Surface& back = *display().back;
        back.fill(nullptr, 0);
        auto write = [&back](const Line& line) {
            (line.large ? form().fontLarge : form().fontSmall)->draw(back, 320, line.y, line.text,
                                                                    SpriteFont::alignCentre);
        };
        for (const Line& line : before)
            write(line);
        if (picture != nullptr)
            back.loadBMP(picture, Surface::centre, pictureTop);
        for (const Line& line : after)
            write(line);
        return pictureOnBack();
    }

    std::vector<Shown> screens;
};

TEST_F(Timelines, IntroShowsSixLogosForTwoSecondsEachTheLastForFiveThenTheStory) {
    const std::uint64_t logo[] = {
        screenOf({}, "gfx/presents.bmp", Surface::centre), screenOf({}, "gfx/vekDX.bmp", Surface::centre),
        screenOf({}, "gfx/Drumvale.bmp", Surface::centre), screenOf({}, "gfx/Lumenkin.bmp", Surface::centre),
        screenOf({}, "gfx/dolby.bmp", Surface::centre),    screenOf({}, "gfx/logo.bmp", Surface::centre)};
    const std::vector<Shown> expected = {{logo[0], 2000}, {logo[1], 2000}, {logo[2], 2000},
                                         {logo[3], 2000}, {logo[4], 2000}, {logo[5], 5000}};
    // Up to the story's first frame: the sky is its first object. Escape then ends the intro.
    recordScreens([] { return display().children.head == nullptr; });
    keys().beforeRead = [] {
        if (display().children.head != nullptr)
            keys().held = {host::DIK_ESCAPE};
    };
    form().playIntro();
    ASSERT_GE(screens.size(), expected.size());
    const std::vector<Shown> last(screens.end() - std::ptrdiff_t(expected.size()), screens.end());
    EXPECT_EQ(last, expected);
    int logoScreens = 0;
    for (const Shown& s : screens)
        logoScreens += std::find(std::begin(logo), std::end(logo), s.picture) != std::end(logo);
    EXPECT_EQ(logoScreens, 6) << "each logo once, after the animation";
}

TEST_F(Timelines, IntroStoryShowsEachTextAndSpriteInItsFramesOverTheScrollingSky) {
    // Frames count from the story's first; a text or sprite shows from the frame in which it is
    // first drawn to the one in which it goes.
    struct Span {
        int from = 0;
        int to = 0; // 0: still there at the end
        std::int32_t delayBefore = -1;
    };
    std::map<std::string, Span> spans;
    std::map<int, int> particlesBorn; // frame -> count
    int lastParticleFrame = 0;
    std::vector<int> scroll(1, 0), skyTarget(1, 0);
    const int frameBefore = display().frameCount;
    int frame = 0;
    auto describe = [](const VekBase* obj) -> std::string {
        if (auto* text = dynamic_cast<const DelayText*>(obj))
            return "text \"" + *text->text + "\" at y " + std::to_string(text->y);
        auto* sprite = dynamic_cast<const Sprite*>(obj);
        if (sprite == nullptr || dynamic_cast<const IntroChicken*>(obj) != nullptr)
            return "";
        std::string what = "another sprite";
        TForm1& f = form();
        if (sprite->surface == f.earthSurface)
            what = "earth";
        for (int i = 0; i < 3; ++i)
            if (sprite->surface == f.talkbubbleChain->getSurf(i))
                what = "bubble " + std::to_string(i);
        if (sprite->surface == f.burgerChain->getSurf(0) || sprite->surface == f.burgerChain->getSurf(1))
            what = "burger"; // its two frames take turns
        if (sprite->surface == f.fighterChain->getSurf(4))
            what = "fighter";
        return what + " at (" + std::to_string(sprite->x) + ", " + std::to_string(sprite->y) + ")";
    };
    keys().beforeRead = [&] {
        if (display().frameCount - frameBefore == frame)
            return; // a poll of a wait, not of a frame
        frame = display().frameCount - frameBefore;
        std::map<std::string, bool> present;
        for (VekBase* obj = display().children.head; obj != nullptr; obj = obj->next) {
            if (auto* sky = dynamic_cast<Background*>(obj)) {
                scroll.push_back(display().scrollY());
                skyTarget.push_back(sky->targetSpeed);
                continue;
            }
            if (dynamic_cast<IntroChicken*>(obj) != nullptr) {
                lastParticleFrame = frame;
                continue;
            }
            const std::string what = describe(obj);
            const auto* text = dynamic_cast<const DelayText*>(obj);
            const auto* delayed = dynamic_cast<const DelaySprite*>(obj);
            const std::int32_t delay = text != nullptr ? text->delay : delayed != nullptr ? delayed->delay : 0;
            present[what] = true;
            auto [it, isNew] = spans.try_emplace(what);
            Span& s = it->second;
            // Drawn in this frame when it had nothing left to wait before it (a new object
            // without a delay draws in its first frame).
            if (s.from == 0 && (isNew ? delay == 0 : s.delayBefore == 0))
                s.from = frame;
            s.delayBefore = delay;
        }
        for (auto& [what, s] : spans)
            if (s.to == 0 && s.from != 0 && !present[what])
                s.to = frame;
        int born = 0;
        for (VekBase* obj = display().children.head; obj != nullptr; obj = obj->next)
            born += dynamic_cast<IntroChicken*>(obj) != nullptr;
        if (born != 0 && particlesBorn.empty())
            particlesBorn[frame] = born;
    };
    form().playIntro();
    keys().beforeRead = nullptr;

    EXPECT_EQ(frame, 1302) << "381 + 300 + 230 + 61 + 50 + 280 frames";
    // Scene 1 comes with the first frame, scene 2's texts after frame 681, the bubbles after 1022;
    // a text or bubble with delay d and duration n shows in frames d + 1 to d + n after that.
    const std::map<std::string, std::pair<int, int>> expected = {
        {"earth at (320, 240)", {1, 905}},
        {"text \"a long time ago\" at y 200", {101, 220}},
        {"text \"in a galaxy far away...\" at y 240", {101, 220}},
        {"text \"the\" at y 160", {301, 430}},
        {"text \"chicken invasion\" at y 200", {301, 430}},
        {"text \"begins!\" at y 240", {301, 430}},
        {"text \"meanwhile...\" at y 200", {682, 721}},
        {"text \"a couple of light years away\" at y 200", {732, 811}},
        {"text \"our hero is faced with\" at y 200", {832, 931}},
        {"text \"problems of his own...\" at y 240", {832, 931}},
        {"burger at (340, 240)", {912, 0}},
        {"fighter at (250, 300)", {912, 0}},
        {"bubble 0 at (200, 230)", {1023, 1102}},
        {"bubble 1 at (380, 350)", {1123, 1202}},
        {"bubble 2 at (200, 230)", {1223, 1262}},
    };
    std::map<std::string, std::pair<int, int>> seen;
    for (const auto& [what, s] : spans)
        seen[what] = {s.from, s.to};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(particlesBorn, (std::map<int, int>{{382, 200}})) << "200 particles after the first scroll";
    EXPECT_LE(lastParticleFrame, 680) << "all at the centre before the 300 frames are over";

    // The scroll lifts scene 1 by a pixel a frame, scene 2 by two, then brings up the burger joint
    // by eight; the sky drifts, speeds up for the burger joint and comes to rest.
    ASSERT_EQ(scroll.size(), 1303u);
    const struct {
        int frame, scrollY, skyTarget;
    } samples[] = {{1, -380, 1},   {200, -181, 1}, {381, 0, 1},   {382, 0, 1},     {681, 0, 1},
                   {682, 2, 1},    {911, 460, 1},  {912, -480, 4}, {940, -256, 4}, {972, 0, 4},
                   {973, 0, 0},    {1302, 0, 0}};
    for (const auto& s : samples) {
        EXPECT_EQ(scroll[std::size_t(s.frame)], s.scrollY) << "frame " << s.frame;
        EXPECT_EQ(skyTarget[std::size_t(s.frame)], s.skyTarget) << "frame " << s.frame;
    }
}

TEST_F(Timelines, ClosingScreensShowTheirTextsAndPictureForTenTenAndSixtySeconds) {
    const std::vector<Shown> expected = {
        {screenOf({{false, 180, "did you know..."},
                   {false, 210, "you can compare yourself against"},
                   {false, 230, "people from all over the world"},
                   {false, 250, "by uploading your high scores"},
                   {false, 270, "to the vornak internet high score tables!"}},
                  nullptr, 0),
         10000},
        {screenOf({{false, 180, "the chickens are back and they're taking over the solar system!"},
                   {false, 200, "continue your adventure in"}},
                  "gfx/vn2.bmp", 230, {{false, 270, "Ostravel!"}}),
         10000},
        {screenOf({{false, 190, "visit"}, {true, 220, TForm1::makerAddress}, {false, 265, "for more information"}},
                  nullptr, 0),
         60000},
    };
    recordScreens([] { return true; });
    form().showClosingScreens();
    EXPECT_EQ(screens, expected);
}

} // namespace
