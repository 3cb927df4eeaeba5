// The front end's timelines on a scripted clock: what the intro story adds at
// each moment (captions with their texts, fonts, colours, places and fades,
// the logo and its display time, the story lines, the stars' speed changes,
// the balloons), how long its captions and logo stay, the maker's logo
// screen from its fade-in to its close, and the main menu's logo, which
// never fades.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Format.h"
#include "engine/core/TimeKeeper.h"
#include "engine/render/Context.h"
#include "engine/render/Renderable.h"
#include "engine/render/Skin.h"
#include "engine/render/Texture.h"
#include "engine/render/TimedRenderable.h"
#include "engine/render/font/TextLabel.h"
#include "engine/render/gui/ContextManager.h"
#include "engine/render/gui/FadingTextLabel.h"
#include "engine/render/gui/GuiResources.h"
#include "engine/render/gui/IrisWipe.h"
#include "engine/text/TextKeys.h"
#include "engine/text/TextTable.h"
#include "game/ContextMainClassic.h"
#include "game/EarthLogo.h"
#include "game/GameLogo.h"
#include "game/IntroStoryContext.h"
#include "game/MakerLogo.h"
#include "game/SpeechBubble.h"
#include "game/StarfieldBackground.h"
#include "game/TextScrollerContext.h"
#include "game/menu/FireworkLaunch.h"
#include "tests/game/GameTestSupport.h"

namespace {

constexpr double kStep = 1.0 / 30.0;
// The step of the intro's last frame.
double lastStep = 0.0;

std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", std::abs(v) < 1e-9 ? 0.0 : v);
    return text;
}

std::string place(const Vec3f& at) { return "(" + number(at.x) + ", " + number(at.y) + ")"; }

// Red, green and blue only: a fading caption's alpha is its fade's.
std::string colour(VColor c) {
    char text[16];
    std::snprintf(text, sizeof text, "#%06X", c.toArgb() & 0xFFFFFFu);
    return text;
}

std::string inQuotes(const VString& text) { return "\"" + toUtf8(text) + "\""; }

class TimelinesTest : public gametest::LoadedGameFixture {
protected:
    void SetUp() override {
        LoadedGameFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        h = double(gameViewHeight());
    }

    static std::string fontName(const FontQuad2* font) {
        return font == game->fontSmall    ? "small"
               : font == game->fontMedium ? "medium"
               : font == game->fontLarge  ? "large"
                                          : "other font";
    }

    // A fading caption: text, font, colour, place, anchor and its timing.
    static std::string caption(const VString& text, const char* font, std::uint32_t argb, const Vec3f& at,
                               std::uint32_t flags, double seconds, double fadeIn, double fadeOut) {
        char anchor[16];
        std::snprintf(anchor, sizeof anchor, "0x%02X", flags);
        return "caption " + inQuotes(text) + " " + font + " " + colour(VColor::fromArgb(argb)) + " at " + place(at) +
               " anchor " + anchor + " for " + number(seconds) + "s, in " + number(fadeIn) + "s, out " +
               number(fadeOut) + "s";
    }

    // One object the intro has just added, in words a failure can show.
    static std::string describe(const IntroStoryContext& intro, VekBase* child) {
        if (auto* label = dynamic_cast<FadingTextLabel*>(child)) {
            return caption(label->text, fontName(label->pFont).c_str(), label->color.toArgb(), label->position,
                           label->flags, label->duration, label->fadeIn, label->fadeOut);
        }
        if (auto* logo = dynamic_cast<GameLogo*>(child)) {
            return "logo at " + place(logo->position) + " for " + number(logo->displayTime) + "s";
        }
        if (auto* story = dynamic_cast<TextScrollerContext*>(child)) {
            // The white copy of each line tells the line; the others are its
            // glow. (The alpha is the line's fade by its height.)
            std::string lines;
            for (BasicLink* node = story->lineContainer->firstChild; node != nullptr; node = node->next) {
                auto* label = static_cast<TextLabel*>(node);
                if (colour(label->color) == "#FFFFFF" && label->position.z == 0.0f) {
                    lines += std::string(lines.empty() ? "" : " / ") +
                             (label->pFont == game->fontLarge ? "title " : "line ") + inQuotes(label->text);
                }
            }
            return "story rising " + place(story->velocity) + "/s" + (story->fastForward != 0 ? " fast" : "") +
                   ": " + lines;
        }
        if (auto* bubble = dynamic_cast<SpeechBubble*>(child)) {
            // Its first update came in the frame that made it.
            return "balloon " + inQuotes(bubble->text.text) + (bubble->scale.x < 0.0f ? " mirrored" : "") + " at " +
                   place(bubble->position) + " for " + number(bubble->timeLeft + lastStep) + "s";
        }
        if (auto* earth = dynamic_cast<EarthLogo*>(child)) {
            return "earth scaled " + number(earth->scale.x) + " x " + number(earth->scale.y);
        }
        if (child == intro.fighterPuppet) {
            const bool posed = intro.fighterPuppet->pSkin == requiredTexture(U"puppet_fighter")->skinAt(0.5f);
            return std::string("fighter") + (posed ? " in its middle pose" : " in another pose") + " turned " +
                   number(intro.fighterPuppet->rotation.z * 32.0 / 3.14159265358979);
        }
        if (child == intro.burgerJoint) {
            return "burger joint";
        }
        return "something else";
    }

    double h = 0.0;
};

// The intro's own clock, as the context manager runs it: the story text's
// contexts read the engine's frame step.
void runTo(IntroStoryContext& intro, double t) {
    while (intro.time < t) {
        lastStep = std::min(kStep, t - intro.time);
        intro.time += lastStep;
        vek->timeKeeper->frameDelta = lastStep;
        intro.onUpdate(intro.time, lastStep);
    }
}

struct Event {
    double t;
    std::vector<std::string> what;
};

std::ostream& operator<<(std::ostream& out, const Event& e) {
    out << "at " << e.t << " s:";
    for (const std::string& w : e.what) {
        out << "\n    " << w;
    }
    return out;
}

bool operator==(const Event& a, const Event& b) { return std::abs(a.t - b.t) < 1e-6 && a.what == b.what; }

TEST_F(TimelinesTest, TheIntroAddsEachCaptionLogoStoryLineAndBalloonAtItsMoment) {
    IntroStoryContext intro;
    IrisWipe& iris = *game->contextManager->pIris;
    iris.target = 0.0f;
    const VString presents = format(textOf(TextKey::HVPRESENTS).c_str(), textOf(TextKey::HALVORN));
    const VString legal =
        format(textOf(TextKey::COPYRIGHTDATE).c_str(), textOf(TextKey::QUORLIN), textOf(TextKey::HALVORN));
    ASSERT_NE(toUtf8(presents).find(toUtf8(textOf(TextKey::HALVORN))), std::string::npos);
    const std::vector<Event> expected = {
        {2.0,
         {caption(presents, "medium", 0xFF000000, {0.0f, -2.0f, 0.0f}, 0x12, 3.0, 0.5, 0.5),
          caption(presents, "medium", 0xFFFFFFFF, {}, 0x12, 3.0, 0.5, 0.5)}},
        {6.0,
         {"logo at (0, -24) for 5s",
          caption(legal, "small", 0xC0FFFFFF, {0.0f, float(10.0 - h / 2.0), 0.0f}, 0x22, 4.0, 1.0, 0.5)}},
        {11.0,
         {"story rising (0, 40)/s: title \"A long time ago\" / title \"in a galaxy far away...\" / line \"\"",
          "stars to 100 at 0.25/s"}},
        {16.0, {"earth scaled 0.75 x 0.75"}},
        {22.0, {"stars to 8 at 0.25/s"}},
        {26.0, {"story rising (0, 40)/s: title \"The\" / title \"chicken invasion\" / title \"begins!\" / line \"\""}},
        {41.0,
         {"story rising (0, 40)/s: title \"Meanwhile...\" / title \"\" / title \"\" / title \"a couple of light "
          "years away\"",
          "stars to 100 at 0.5/s"}},
        {49.0,
         {"story rising (0, 40)/s: title \"Our hero is faced with\" / title \"problems of his own...\" / line \"\""}},
        {53.0, {"burger joint", "fighter in its middle pose turned -1"}},
        {59.0, {"stars to 8 at 0.25/s"}},
        {63.0, {"balloon \"I'll have the chicken burger.\" mirrored at (-120, -60) for 2.5s"}},
        {66.0, {"balloon \"Would you like fries with that?\" at (70, 40) for 3.5s"}},
        {70.0, {"balloon \"Uhh...\" mirrored at (-120, -60) for 4s"}},
        {75.0, {"the iris closes"}},
    };

    std::vector<Event> seen;
    // The children after the last frame, by place and kind: a new object may
    // take the place of one that went in the same frame, but not as the same
    // kind of object at any moment of this timeline.
    using Known = std::set<std::pair<const VekBase*, std::type_index>>;
    auto childrenOf = [&intro] {
        Known children;
        for (BasicLink* node = intro.firstChild; node != nullptr; node = node->next) {
            auto* child = static_cast<VekBase*>(node);
            children.emplace(child, std::type_index(typeid(*child)));
        }
        return children;
    };
    Known known = childrenOf();
    float starsTarget = intro.starfield->speed.target;
    float starsRate = intro.starfield->speed.speed;
    // Frames of a thirtieth of a second that land on every expected moment.
    for (std::size_t next = 0; next <= expected.size(); ++next) {
        const double until = next < expected.size() ? expected[next].t : 76.5;
        while (intro.time < until) {
            runTo(intro, std::min(until, intro.time + kStep));
            Event now{intro.time, {}};
            for (BasicLink* node = intro.firstChild; node != nullptr; node = node->next) {
                auto* child = static_cast<VekBase*>(node);
                if (known.count({child, std::type_index(typeid(*child))}) == 0) {
                    now.what.push_back(describe(intro, child));
                }
            }
            known = childrenOf();
            const InterpolatedValue& speed = intro.starfield->speed;
            if (speed.target != starsTarget || speed.speed != starsRate) {
                starsTarget = speed.target;
                starsRate = speed.speed;
                now.what.push_back("stars to " + number(starsTarget) + " at " + number(starsRate) + "/s");
            }
            if (iris.target == 1.0f) {
                iris.target = 0.0f;
                now.what.push_back("the iris closes");
            }
            if (!now.what.empty()) {
                seen.push_back(now);
            }
        }
    }
    ASSERT_EQ(seen.size(), expected.size()) << ::testing::PrintToString(seen);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(seen[i], expected[i]);
    }
}

// How far a fading object has come: "part" while it fades in or out.
std::string fade(std::uint8_t alpha) { return alpha == 255 ? "full" : alpha == 0 ? "clear" : "part"; }

TEST_F(TimelinesTest, TheIntroCaptionsFadeInAndOutAndItsLogoFadesOutFiveSecondsAfterItCame) {
    IntroStoryContext intro;
    // Each object's first update comes in the frame that makes it, so the
    // moments keep a frame's distance from the phase changes. The shadow and
    // the white caption fade together.
    struct Moment {
        double t;
        const char* presents;
        const char* legal;
        const char* logo;
    };
    const Moment moments[] = {
        {1.9, "gone", "gone", "gone"},       {2.25, "part", "gone", "gone"},      {3.0, "full", "gone", "gone"},
        {4.3, "full", "gone", "gone"},       {4.75, "part", "gone", "gone"},      {5.1, "gone", "gone", "gone"},
        {6.5, "gone", "part", "showing"},    {7.2, "gone", "full", "showing"},    {9.3, "gone", "full", "showing"},
        {9.75, "gone", "part", "showing"},   {10.1, "gone", "gone", "showing"},   {10.4, "gone", "gone", "showing"},
        {10.75, "gone", "gone", "fading"},   {11.0, "gone", "gone", "hidden"},    {40.0, "gone", "gone", "hidden"},
    };
    for (const Moment& m : moments) {
        runTo(intro, m.t);
        SCOPED_TRACE(m.t);
        std::string presents[2] = {"gone", "gone"};
        std::string legal = "gone";
        std::string logo = "gone";
        for (BasicLink* node = intro.firstChild; node != nullptr; node = node->next) {
            auto* child = static_cast<VekBase*>(node);
            if (child->pendingDelete != 0) {
                continue;
            }
            if (auto* label = dynamic_cast<FadingTextLabel*>(child)) {
                if (label->pFont == game->fontSmall) {
                    legal = fade(label->color.a);
                } else {
                    presents[label->color.r == 0 ? 0 : 1] = fade(label->color.a);
                }
            }
            if (auto* l = dynamic_cast<GameLogo*>(child)) {
                logo = l->partMain.hidden != 0 && l->partSecond.hidden != 0 ? "hidden"
                       : l->partMain.pixelShader == 0                         ? "fading"
                                                                              : "showing";
            }
        }
        EXPECT_EQ(presents[0], m.presents) << "the shadow";
        EXPECT_EQ(presents[1], m.presents) << "the caption";
        EXPECT_EQ(legal, m.legal);
        EXPECT_EQ(logo, m.logo);
    }
}

TEST_F(TimelinesTest, TheIntroStarsChangeSpeedAtTheirRates) {
    IntroStoryContext intro;
    // Linear changes: 0 to 8 over 4 s, 8 to 100 over 4 s, back over 4 s,
    // to 100 over 2 s at 41 s, back to 8 over 4 s from 59 s. A change moves
    // already in the frame that starts it: a frame's worth of leeway.
    const struct {
        double t;
        float speed;
    } samples[] = {{2.0, 4.0f},    {4.0, 8.0f},   {10.9, 8.0f},  {13.0, 54.0f}, {15.1, 100.0f},
                   {21.9, 100.0f}, {24.0, 54.0f}, {26.1, 8.0f},  {40.9, 8.0f},  {42.0, 54.0f},
                   {43.1, 100.0f}, {58.9, 100.0f}, {61.0, 54.0f}, {63.1, 8.0f},  {76.0, 8.0f}};
    for (const auto& s : samples) {
        runTo(intro, s.t);
        EXPECT_NEAR(intro.starfield->speed.value, s.speed, 1.6f) << "at " << s.t << " s";
    }
}

TEST_F(TimelinesTest, TheMakersLogoFadesInShowsFadesOutAndTheBlackScreenClosesAfterThreeAndAHalfSeconds) {
    std::unique_ptr<Context> screen(createMakerLogoContext());
    EXPECT_EQ(screen->bDeleteWhenClosed, 1);
    EXPECT_EQ(screen->bCloseOnAnyInput, 1) << "fire, a pointer press or Back skips it";
    EXPECT_EQ(screen->bCloseOnBack, 1);
    EXPECT_EQ(screen->bShowPointer, 0);
    EXPECT_EQ(screen->clearColor.toArgb(), 0xFF000000u);
    ASSERT_EQ(screen->childCount, 1);
    auto* mark = dynamic_cast<TimedRenderable*>(static_cast<VekBase*>(screen->firstChild));
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->pSkin, requiredSkin(U"halvornmark:0"));
    EXPECT_EQ(place(mark->position), "(0, 0)");
    EXPECT_EQ(mark->scaleMode, 1) << "the mark keeps its shape on any display";

    // -1: the mark has gone.
    const struct {
        double t;
        int alpha;
        bool finished;
    } moments[] = {{0.1, 102, false},  {0.3, 255, false},  {1.0, 255, false},  {2.0, 255, false},
                   {2.25, 127, false}, {2.45, 25, false},  {2.65, -1, false},  {3.0, -1, false},
                   {3.45, -1, false},  {3.55, -1, true}};
    const double step = 0.05;
    for (const auto& m : moments) {
        while (screen->time < m.t - 1e-9) {
            vek->timeKeeper->frameDelta = std::min(step, m.t - screen->time);
            screen->update(0.0, 0.0);
        }
        SCOPED_TRACE(m.t);
        const bool markThere = screen->firstChild != nullptr && static_cast<VekBase*>(screen->firstChild)->pendingDelete == 0;
        EXPECT_NEAR(markThere ? int(mark->color.a) : -1, m.alpha, 1);
        EXPECT_EQ(screen->bFinished != 0, m.finished);
    }
}

TEST_F(TimelinesTest, TheMainMenusLogoStaysOverTheEarthWithoutFading) {
    // Not the fireworks' day, whatever the machine's clock says.
    const LocalDateReader savedReader = readLocalDate;
    readLocalDate = [](std::int32_t* month, std::int32_t* day) {
        *month = 1;
        *day = 2;
    };
    std::unique_ptr<ContextMainClassic> menu(new ContextMainClassic);
    readLocalDate = savedReader;
    auto* earth = dynamic_cast<EarthLogo*>(static_cast<VekBase*>(menu->childAt(1)));
    auto* logo = dynamic_cast<GameLogo*>(static_cast<VekBase*>(menu->childAt(2)));
    ASSERT_NE(earth, nullptr);
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(place(earth->position), "(0, 24)");
    EXPECT_EQ(earth->childCount, 850) << "its puppet chickens";
    EXPECT_EQ(place(logo->position), "(0, 24)");

    // An hour on the menu, a second at a time: the logo flashes in and then
    // shows its plain picture for good.
    for (int second = 1; second <= 3600; ++second) {
        logo->update(double(second), 1.0);
        if (second < 3 || second % 600 == 0) {
            SCOPED_TRACE(second);
            EXPECT_EQ(logo->partMain.hidden, 0);
            EXPECT_EQ(logo->partSecond.hidden, second < 2 ? 1 : 0);
        }
    }
    EXPECT_EQ(logo->partMain.pixelShader, 5) << "still the flash-in's shader, at its plain end";
    EXPECT_EQ(logo->partMain.color.a, 0);
    EXPECT_EQ(logo->partSecond.color.a, 0);
}

} // namespace
