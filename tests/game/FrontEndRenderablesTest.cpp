// The front end's renderables on the loaded resources: the starfield's scroll
// and tiling, the logo's flash-in and fade-out, the puppet flock's layout and
// its low-detail half, and a captured frame of logo, Earth and starfield.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/platform/MemoryImageFile.h"
#include "engine/render/Camera.h"
#include "engine/render/ContextBlender.h"
#include "engine/platform/ResourceManager.h"
#include "engine/render/Skin.h"
#include "engine/render/Texture.h"
#include "game/EarthLogo.h"
#include "game/GameLogo.h"
#include "game/PuppetChicken.h"
#include "game/StarfieldBackground.h"
#include "tests/game/GameTestSupport.h"

namespace {

// Most checks here drive one object by hand: a test calls update() with a chosen step, then reads
// public fields back against numbers worked out beforehand. Drawing is checked in three ways: by
// recording where tiles are placed, by comparing one pixel, and by counting lit pixels in a
// captured frame. The tests work on the engine's shared vek and game objects, so a test that swaps
// the current context or sets screenshot flags puts them back as it goes.
class FrontEndTest : public gametest::LoadedGameFixture {};

// Remembers where each tile was drawn.
class RecordingStarfield : public StarfieldBackground {
public:
    // draw() moves the one starfield object from tile to tile and calls this at each stop, so
    // position here is a tile's place. An empty list after a draw therefore means that nothing was
    // tiled.
    void updateTransform() override {
        StarfieldBackground::updateTransform();
        places.push_back(position);
    }
    std::vector<Vec3f> places;
};

TEST_F(FrontEndTest, TheStarfieldScrollsInStepsOfASixtyFourthAndWrapsAtItsTile) {
    StarfieldBackground starfield;
    ASSERT_FLOAT_EQ(starfield.pSkin->width, 640.0f);
    ASSERT_FLOAT_EQ(starfield.pSkin->height, 480.0f);
    // With value, start and target all equal there is nothing to ease, so the speed stays at
    // exactly 8 units a second and two half-second steps scroll 8 units.
    starfield.speed.value = starfield.speed.start = starfield.speed.target = 8.0f;
    starfield.update(0.0, 0.5);
    starfield.update(0.0, 0.5);
    EXPECT_FLOAT_EQ(starfield.scroll.y, 8.0f);
    EXPECT_FLOAT_EQ(starfield.scroll.x, 0.0f);
    starfield.update(0.0, 0.01); // 0.08 units: kept as 5/64
    EXPECT_FLOAT_EQ(starfield.scroll.y, 8.0f + 5.0f / 64.0f);
    starfield.scroll.y = 479.0f;
    // A quarter second at speed 8 adds 2 units: 479 + 2 = 481, and less the 480 tile height that
    // leaves 1.
    starfield.update(0.0, 0.25);
    EXPECT_FLOAT_EQ(starfield.scroll.y, 1.0f) << "wrapped at the tile height";

    // The speed eases to a new target at its rate.
    starfield.speed.setTarget(0.0f, 0.0f);
    // One long step must stop part of the way, at 4 on the road from 8 to 0, and not jump to the
    // target.
    starfield.update(0.0, 2.0);
    EXPECT_FLOAT_EQ(starfield.speed.value, 4.0f);
}

TEST_F(FrontEndTest, TheStarfieldCoversTheViewFromOneTileBeyondItsLowerLeftCorner) {
    struct Case {
        float left; // of the view
        float firstColumn;
    };
    // Columns sit on multiples of 640. The view's left edge is rounded down to one, then one more
    // tile is taken: -320 goes down to -640 and starts at -1280, and -960 goes down to -1280 and
    // starts at -1920. Rounding towards zero would fail both negative cases.
    const Case cases[] = {{0.0f, -640.0f}, {-320.0f, -1280.0f}, {-960.0f, -1920.0f}};
    for (const Case& c : cases) {
        Context screen;
        // Eye z -320: the view is 640 units wide and 480 high around the eye.
        screen.pCamera->eye = Vec3f{c.left + 320.0f, 240.0f, -320.0f};
        screen.pCamera->aspect = 0.75f;
        RecordingStarfield starfield;
        Context* previous = vek->currentContext;
        // The screen is a local of this loop pass, so the engine may point at it only while the
        // frame is drawn; the earlier context goes back after present().
        vek->currentContext = &screen;
        ASSERT_TRUE(vek->graphics->beginFrame());
        starfield.draw();
        vek->graphics->present();
        vek->currentContext = previous;
        ASSERT_FALSE(starfield.places.empty());
        EXPECT_FLOAT_EQ(starfield.places.front().x, c.firstColumn);
        EXPECT_FLOAT_EQ(starfield.places.front().y, -480.0f);
        const float right = c.left + 640.0f;
        EXPECT_LT(starfield.places.back().x, right + 640.0f);
        // Together with the check above this pins the last column exactly. With left 0 the right
        // edge is 640, so the last x must be at least 640 and below 1280, which only 640
        // satisfies.
        EXPECT_GE(starfield.places.back().x + 640.0f, right + 640.0f) << "columns go on while x < right + width";
        EXPECT_LT(starfield.places.back().y, 480.0f + 480.0f);
        EXPECT_EQ(starfield.places.back().x, starfield.position.x) << "the last tile's place is kept";

        // Nothing is tiled: at alpha 0, hidden, in a transparent screenshot
        // and in a screenshot asking for a plain background.
        VekGraphics& g = *vek->graphics;
        // The list is emptied first, since the earlier draw filled it and leftovers would hide a
        // correct result.
        const auto drawsNoTile = [&](const char* why) {
            starfield.places.clear();
            vek->currentContext = &screen;
            ASSERT_TRUE(g.beginFrame());
            starfield.draw();
            g.present();
            vek->currentContext = previous;
            EXPECT_TRUE(starfield.places.empty()) << why;
        };
        // Each condition is undone before the next is set, so every empty result has a single
        // cause.
        starfield.color.a = 0;
        drawsNoTile("alpha 0");
        starfield.color.a = 255;
        starfield.hidden = 1;
        drawsNoTile("hidden");
        starfield.hidden = 0;
        g.bTakingScreenshot = 1;
        g.bScreenshotWithAlpha = 1;
        drawsNoTile("transparent screenshot");
        g.bTakingScreenshot = 0;
        g.bScreenshotRequested = 1;
        g.bScreenshotWithAlpha = 0;
        drawsNoTile("plain-background screenshot");
        // The graphics object outlives this pass, and a flag left on would keep the next case's
        // starfield from tiling.
        g.bScreenshotRequested = 0;
    }
}

// The Earth's centre pixel with one puppet over it at a depth; 0 depth for none.
std::uint32_t earthCentreWithPuppet(float depth, bool withPuppet) {
    // Loading must come before the puppet is built, because skins[0] is read from this texture
    // below.
    auto* texture = dynamic_cast<Texture*>(vek->resourceManager->find(U"puppet_chicken", true));
    texture->ensureLoaded();
    dynamic_cast<Texture*>(vek->resourceManager->find(U"logo-earth", true))->ensureLoaded();
    Context screen;
    auto* earth = new EarthLogo;
    screen.addChild(earth);
    if (withPuppet) {
        auto* puppet = new PuppetChicken;
        puppet->texture = texture;
        puppet->setSkin(texture->skins[0]);
        puppet->scale = Vec3f{2.0f, 2.0f, 1.0f};
        // No update() runs in this function, so the depth stays as set here and is not recomputed
        // from the orbit.
        puppet->orbitPoint.z = depth;
        earth->appendChild(puppet);
    }
    earth->updateTransform();
    std::unique_ptr<MemoryImageFile> frame = gametest::drawnFrame([&] { screen.draw(); });
    return frame->row(frame->height / 2)[frame->width / 2];
}

TEST_F(FrontEndTest, TheEarthHidesThePuppetsBehindItAndIsCoveredByThoseInFront) {
    // The bare Earth's pixel is the reference: an equal pixel means the puppet is covered, a
    // different one that it shows. Positive depth lies away from the viewer.
    const std::uint32_t earthAlone = earthCentreWithPuppet(0.0f, false);
    EXPECT_EQ(earthCentreWithPuppet(50.0f, true), earthAlone) << "behind: drawn before the Earth";
    EXPECT_NE(earthCentreWithPuppet(-50.0f, true), earthAlone) << "in front: drawn over the Earth";
    EXPECT_NE(earthCentreWithPuppet(0.0f, true), earthAlone) << "depth 0 counts as in front";
}

TEST_F(FrontEndTest, TheGameLogoFlashesInPartByPartAndFadesOutAtTheEnd) {
    GameLogo logo(5.0);
    // The expected values fit linear ramps cut to whole numbers. The main part's overlay falls
    // from 255 to 0 in the first second, so 0.5 s gives 127; the second part's does so from 1.5 s
    // to 2.5 s. With shader 0 the alpha is the picture's own opacity, falling over the last half
    // second of the 5.
    struct Stage {
        double age;
        std::int32_t shader;
        std::uint8_t mainHidden, mainAlpha, secondHidden, secondAlpha;
    };
    // Overlay alpha 255 is a white silhouette, 0 the plain picture.
    const Stage stages[] = {
        {0.5, 5, 0, 127, 1, 255}, {1.5, 5, 0, 0, 1, 255},  {2.0, 5, 0, 0, 0, 127},
        {3.0, 5, 0, 0, 0, 0},     {4.25, 5, 0, 0, 0, 0},   {4.75, 0, 0, 127, 0, 127},
        {5.0, 0, 1, 0, 1, 0},     {6.0, 0, 1, 0, 1, 0},
    };
    double age = 0.0;
    for (const Stage& s : stages) {
        // The logo adds up its own age, so it is given the difference between stages. These
        // differences are exact in binary, so the ages land precisely on boundaries such as 5.0.
        logo.update(0.0, s.age - age);
        age = s.age;
        EXPECT_EQ(logo.partMain.pixelShader, s.shader) << "at " << s.age;
        EXPECT_EQ(logo.partSecond.pixelShader, s.shader) << "at " << s.age;
        EXPECT_EQ(logo.partMain.hidden, s.mainHidden) << "at " << s.age;
        EXPECT_EQ(logo.partMain.color.a, s.mainAlpha) << "at " << s.age;
        EXPECT_EQ(logo.partSecond.hidden, s.secondHidden) << "at " << s.age;
        EXPECT_EQ(logo.partSecond.color.a, s.secondAlpha) << "at " << s.age;
    }
}

TEST_F(FrontEndTest, ThePuppetFlockHasOneLayoutAndHalfOfItRestsAtLowDetail) {
    EarthLogo first;
    EarthLogo second;
    spawnPuppetChickens(&first);
    spawnPuppetChickens(&second);
    ASSERT_EQ(first.childCount, 850);
    // Pointers are kept in spawn order because update() re-sorts the child list by depth; the even
    // and odd checks below need the original index.
    std::vector<PuppetChicken*> flock;
    for (BasicLink *a = first.firstChild, *b = second.firstChild; a != nullptr; a = a->next, b = b->next) {
        auto* p = static_cast<PuppetChicken*>(a);
        auto* q = static_cast<PuppetChicken*>(b);
        EXPECT_EQ(p->angle, q->angle);
        EXPECT_EQ(p->tiltY, q->tiltY);
        EXPECT_EQ(p->flapRate, q->flapRate);
        flock.push_back(p);
    }
    EXPECT_FLOAT_EQ(flock.front()->orbitRadius, 130.0f);
    EXPECT_FLOAT_EQ(flock.back()->orbitRadius, 250.0f);

    game->profile.detailLevel = 0;
    first.update(0.0, 0.5);
    int frozen = 0;
    for (std::size_t i = 0; i < flock.size(); ++i) {
        // An age still at 0 after a half-second update means the puppet was skipped.
        if (flock[i]->age == 0.0) {
            ++frozen;
            EXPECT_EQ(i % 2, 0u) << "only even puppets rest";
        }
    }
    EXPECT_EQ(frozen, 425);
    game->profile.detailLevel = 1;
    first.update(0.0, 0.5);
    EXPECT_DOUBLE_EQ(flock[0]->age, 0.5) << "resumed from where it stopped";
    EXPECT_DOUBLE_EQ(flock[1]->age, 1.0);

    // Sorted from the farthest to the nearest.
    for (BasicLink* c = first.firstChild; c->next != nullptr; c = c->next) {
        EXPECT_GE(static_cast<PuppetChicken*>(c)->orbitPoint.z, static_cast<PuppetChicken*>(c->next)->orbitPoint.z);
    }
}

TEST_F(FrontEndTest, LogoEarthAndStarfieldDrawnOverTheMenuBackdrop) {
    // A screen as the main menu builds it: the shared backdrop behind, the
    // logo above the Earth with its flock.
    Context* screen = gametest::newBackdropScreen();
    // A lifetime this long keeps the closing fade out of the captured frame.
    auto* logo = new GameLogo(999999.0);
    logo->position = Vec3f{0.0f, 150.0f, 0.0f};
    logo->updateTransform();
    screen->addChild(logo);
    auto* earth = new EarthLogo;
    earth->position = Vec3f{0.0f, -60.0f, 0.0f};
    spawnPuppetChickens(earth);
    for (BasicLink* puppet = earth->firstChild; puppet != nullptr; puppet = puppet->next) {
        static_cast<PuppetChicken*>(puppet)->age = 16.0; // the flock on its orbits
    }
    screen->addChild(earth);
    // The maker's logo goes first.
    static_cast<Context*>(game->contextManager->lastChild)->bFinished = 1;
    game->contextManager->push(screen);
    for (int i = 0; i < 300; ++i) {
        tick();
    }
    std::unique_ptr<MemoryImageFile> frame = capture("frontend-logo-earth-starfield.png");
    ASSERT_NE(frame, nullptr);
    int lit = 0;
    for (std::int32_t y = 0; y < frame->height; ++y) {
        for (std::int32_t x = 0; x < frame->width; ++x) {
            const std::uint32_t p = frame->row(y)[x];
            // The three colour bytes are summed without alpha, to at most 765. White counts, while
            // a single full channel, 255, does not.
            lit += ((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF)) > 300 ? 1 : 0;
        }
    }
    EXPECT_GT(lit, frame->width * frame->height / 100) << "logo, Earth and stars show";
    // A backdrop without children yields 0, which fails the check instead of reading through a
    // null pointer.
    EXPECT_GT(game->menuBackdrop->firstChild != nullptr ? static_cast<StarfieldBackground*>(game->menuBackdrop->firstChild)->scroll.y : 0.0f, 0.0f)
        << "the backdrop scrolls with the screen in front of it";
}

} // namespace
