// The main menu's fireworks on the loaded resources: the date rule, rockets'
// trails and explosions at both detail levels, the sparks of a burst, the
// launch schedule with its one sound per volley, and a captured frame.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <set>
#include <thread>

#include "engine/core/Pcg32.h"
#include "engine/platform/MemoryImageFile.h"
#include "engine/platform/ResourceManager.h"
#include "engine/platform/Sound.h"
#include "engine/platform/SoundChannel_Wrapper.h"
#include "engine/platform/AudioGroup.h"
#include "engine/platform/VekAudio.h"
#include "engine/render/Context.h"
#include "engine/render/ContextBlender.h"
#include "engine/render/gui/ContextManager.h"
#include "game/ContextMainClassic.h"
#include "game/menu/FireworkBurst.h"
#include "game/menu/FireworkLaunch.h"
#include "game/menu/FireworkRocket.h"
#include "game/menu/FireworkSpark.h"
#include "tests/game/GameTestSupport.h"
#include "tests/game/PngWriter.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr VColor kRed{255, 0, 0, 255};

class FireworksTest : public gametest::LoadedGameFixture {
protected:
    // Plays of a sound so far: its channel records in the sound group.
    static int plays(const char32_t* name) {
        VekAudio* audio = vek->audio;
        if (audio == nullptr || audio->currentGroup(0) == nullptr) {
            return -1;
        }
        auto* sound = vek->resourceManager->find(name, true);
        int n = 0;
        for (BasicLink* node = audio->currentGroup(0)->firstChild; node != nullptr; node = node->next) {
            n += static_cast<SoundChannel_Wrapper*>(node)->resource == sound ? 1 : 0;
        }
        return n;
    }
};

std::int32_t injectedMonth = 0;
std::int32_t injectedDay = 0;
void injectedDate(std::int32_t* month, std::int32_t* day) {
    *month = injectedMonth;
    *day = injectedDay;
}

TEST_F(FireworksTest, OnlyTheTwentyFourthOfJulyIsTheirDay) {
    readLocalDate = &injectedDate;
    const struct {
        std::int32_t month, day;
        bool fireworks;
    } cases[] = {{7, 24, true}, {7, 23, false}, {7, 25, false}, {6, 24, false}, {8, 24, false}, {1, 1, false}};
    for (const auto& c : cases) {
        injectedMonth = c.month;
        injectedDay = c.day;
        EXPECT_EQ(fireworksToday(), c.fireworks) << c.month << "/" << c.day;
    }
}

TEST_F(FireworksTest, LowDetailThinsTheTrailAndHalvesTheExplosion) {
    const struct {
        std::int32_t detail;
        int trailEvery; // updates at 100 per second
        std::int32_t explosionSparks;
    } cases[] = {{0, 5, 50}, {1, 2, 100}};
    for (const auto& c : cases) {
        game->profile.detailLevel = c.detail;
        auto* layer = new VekBase;
        auto* rocket = new FireworkRocket(Vec3f{}, 0.5, 0.5, kRed, kPi / 2.0f, 256.0f);
        layer->addChild(rocket);
        ASSERT_DOUBLE_EQ(rocket->fuseTime, 0.5);
        EXPECT_EQ(rocket->velocity, (Vec3f{std::cos(kPi / 2.0f) * 256.0f, 256.0f, 0.0f}));
        int update = 0;
        for (; rocket->bExploded == 0 && update < 100; ++update) {
            layer->update(0.0, 0.01);
            const bool trail = rocket->trailTimer == 0.0;
            EXPECT_EQ(trail, (update + 1) % c.trailEvery == 0) << "detail " << c.detail << " update " << update + 1;
            if (trail && rocket->bExploded == 0) {
                EXPECT_EQ(static_cast<FireworkBurst*>(rocket->lastChild)->sparkCount, FireworkRocket::kTrailSparks);
            }
        }
        ASSERT_EQ(rocket->bExploded, 1);
        auto* explosion = static_cast<FireworkBurst*>(rocket->lastChild);
        EXPECT_EQ(explosion->sparkCount, c.explosionSparks);
        EXPECT_EQ(explosion->endColour, kRed);
        // Nothing more is emitted; the rocket goes once its bursts are out.
        const std::int32_t bursts = rocket->childCount;
        layer->update(0.0, 0.01);
        EXPECT_LE(rocket->childCount, bursts);
        for (int i = 0; i < 200 && layer->firstChild != nullptr; ++i) {
            layer->update(0.0, 0.01);
        }
        EXPECT_EQ(layer->firstChild, nullptr) << "every burst out by 1.2 s, then the rocket deleted";
        delete layer;
    }
}

TEST_F(FireworksTest, SparksSlowFallFadeToTheEndColourAndGoOut) {
    // Seeded: the burn-out count below is exact only away from a speed that
    // lands on a whole number of slow-down steps.
    globalRandom.seed(12345, 7);
    // An explosion: all round, random colours, speeds 50 to 150 untouched.
    FireworkBurst explosion(Vec3f{10.0f, 20.0f, 0.0f}, 100, 50.0f, 150.0f, kPi / 2.0f, 2.0f * kPi, 1.0f,
                            VColor{0, 0, 0, 0}, kRed);
    std::set<std::uint32_t> colours;
    float fastest = 0.0f;
    for (std::int32_t i = 0; i < explosion.sparkCount; ++i) {
        const FireworkSpark& s = explosion.pSparks[i];
        fastest = std::max(fastest, s.speed);
        EXPECT_GE(s.speed, 50.0f);
        EXPECT_LE(s.speed, 150.0f);
        EXPECT_NEAR(std::hypot(s.vx, s.vy), s.speed, 1e-3f);
        EXPECT_EQ(s.additive, 1);
        colours.insert(std::uint32_t(s.sparkColour.r) << 16 | s.sparkColour.g << 8 | s.sparkColour.b);
    }
    EXPECT_GT(colours.size(), 3u) << "each spark its own random colour";
    const FireworkSpark& spark = explosion.pSparks[0];
    const float vx = spark.vx, vy = spark.vy, speed = spark.speed;
    explosion.update(0.0, 0.1);
    EXPECT_NEAR(spark.position.x, 10.0f + vx * 0.1f, 1e-4f);
    EXPECT_NEAR(spark.position.y, 20.0f + vy * 0.1f, 1e-4f);
    EXPECT_FLOAT_EQ(spark.vy, vy - 12.8f);
    EXPECT_FLOAT_EQ(spark.speed, speed - 12.8f);
    EXPECT_GE(spark.scale.x, 0.1f);
    EXPECT_LE(spark.scale.x, 1.0f);
    // The fastest spark burns for its speed / 128 seconds; the burst goes
    // in the first update that finds every spark out.
    int updates = 1;
    while (explosion.pendingDelete == 0 && updates < 100) {
        explosion.update(0.0, 0.1);
        ++updates;
    }
    EXPECT_EQ(updates, int(std::ceil(fastest / 12.8f)) + 1);

    // A trail burst made at the explosion: scale 0 gives sparks of at most
    // 0.1; fading towards red from white.
    FireworkBurst trail(Vec3f{}, 3, 25.0f, 50.0f, 0.0f, kPi / 2.0f, 0.0f, kWhite, kRed);
    for (std::int32_t i = 0; i < trail.sparkCount; ++i) {
        const FireworkSpark& s = trail.pSparks[i];
        EXPECT_LE(s.speed, std::hypot(s.vx, s.vy) + 1e-3f) << "the fan's edges live shorter";
        EXPECT_GE(std::atan2(s.vy, s.vx), -kPi / 4.0f - 1e-5f);
        EXPECT_LE(std::atan2(s.vy, s.vx), kPi / 4.0f + 1e-5f);
    }
    trail.update(0.0, 0.01);
    for (std::int32_t i = 0; i < trail.sparkCount; ++i) {
        const FireworkSpark& s = trail.pSparks[i];
        EXPECT_LE(s.scale.x, 0.1f);
        EXPECT_EQ(s.color.r, 255);
        EXPECT_EQ(s.color.g, s.color.b) << "green and blue fade together towards red";
        EXPECT_GT(s.color.g, 0) << "a live spark is not yet all red";
        EXPECT_EQ(s.color.a, 255) << "sparks never turn transparent";
    }

    // No sparks: gone at the first update.
    FireworkBurst empty(Vec3f{}, 0, 50.0f, 150.0f, 0.0f, kPi, 1.0f, kWhite, kRed);
    empty.update(0.0, 0.01);
    EXPECT_EQ(empty.pendingDelete, 1);
}

TEST_F(FireworksTest, VolleysOfOneToThreeRocketsWithOneLaunchSoundEach) {
    if (plays(U"fireworkLaunch") < 0) {
        GTEST_SKIP() << "no audio output here";
    }
    VekBase layer;
    double launchTimer = 3.0;
    double launchDelay = 0.1 + 2.9 * double(globalRandom.nextFloat());
    int volleys = 0;
    int rocketsLaunched = 0;
    const int soundsBefore = plays(U"fireworkLaunch");
    for (int frame = 0; frame < 2000; ++frame) {
        const std::int32_t before = layer.childCount;
        const std::int32_t rockets = runFireworkLaunchSchedule(launchTimer, launchDelay, 0.1, 3.0, &layer, 0.05);
        if (frame == 0) {
            EXPECT_GT(rockets, 0) << "the first volley leaves at once";
        }
        if (rockets == 0) {
            EXPECT_EQ(layer.childCount, before);
            continue;
        }
        ++volleys;
        rocketsLaunched += rockets;
        EXPECT_GE(rockets, 1);
        EXPECT_LE(rockets, 3);
        EXPECT_EQ(layer.childCount, before + rockets);
        EXPECT_EQ(launchTimer, 0.0);
        EXPECT_GE(launchDelay, 0.1);
        EXPECT_LE(launchDelay, 3.0);
        EXPECT_EQ(plays(U"fireworkLaunch"), soundsBefore + volleys) << "one launch sound per volley";
        for (BasicLink* node = layer.firstChild; node != nullptr; node = node->next) {
            const auto* rocket = static_cast<FireworkRocket*>(node);
            if (rocket->age != 0.0) {
                continue;
            }
            // Every direction but the lower quarter; slower towards the ground.
            const float a = std::atan2(rocket->velocity.y, rocket->velocity.x);
            const float speed = std::hypot(rocket->velocity.x, rocket->velocity.y);
            EXPECT_FALSE(a < -kPi / 4.0f - 1e-4f && a > -3.0f * kPi / 4.0f + 1e-4f) << a;
            EXPECT_NEAR(speed, 256.0f - 256.0f * std::clamp(-std::sin(a), 0.0f, 1.0f), 1e-2f);
            EXPECT_GE(rocket->fuseTime, 1.0);
            EXPECT_LE(rocket->fuseTime, 2.0);
        }
        layer.update(0.0, 0.05);
    }
    EXPECT_GT(volleys, 30) << "100 s of volleys 0.1 to 3 s apart";
    EXPECT_GT(rocketsLaunched, volleys);
}

// The mean position of a burst's sparks.
Vec3f centreOf(const FireworkBurst& burst) {
    Vec3f sum;
    for (std::int32_t i = 0; i < burst.sparkCount; ++i) {
        sum = sum + burst.pSparks[i].position;
    }
    const float n = float(std::max(burst.sparkCount, 1));
    return Vec3f{sum.x / n, sum.y / n, 0.0f};
}

// An explosion of a rocket of the layer that went off about half a second
// ago: its fastest spark has slowed from at most 150 to below 100, so its
// sparks have spread, but not yet below 60, so they still show; one well
// inside the view (rockets may burst beyond its edges).
const FireworkBurst* spreadExplosion(const VekBase& rocketLayer) {
    for (BasicLink* node = rocketLayer.firstChild; node != nullptr; node = node->next) {
        const auto* rocket = static_cast<FireworkRocket*>(node);
        if (rocket->bExploded == 0 || rocket->lastChild == nullptr) {
            continue;
        }
        const auto* explosion = static_cast<FireworkBurst*>(rocket->lastChild);
        float fastest = 0.0f;
        for (std::int32_t i = 0; i < explosion->sparkCount; ++i) {
            fastest = std::max(fastest, explosion->pSparks[i].speed);
        }
        const Vec3f at = centreOf(*explosion);
        const float halfWidth = float(vek->graphics->gameWidth) / 2.0f - 60.0f;
        const float halfHeight = float(vek->graphics->gameHeight) / 2.0f - 60.0f;
        if (fastest > 60.0f && fastest < 100.0f && std::fabs(at.x) < halfWidth && std::fabs(at.y) < halfHeight) {
            return explosion;
        }
    }
    return nullptr;
}

// Rockets fly by the engine's real frame time, so a fixed number of ticks
// covers a few seconds on a loaded machine but a fraction of one on a quiet
// one, where the first volley may not have left yet. Ticks are spaced about
// a 60 Hz frame apart and the wait is bounded by wall time instead.
class FrameBudget {
public:
    bool left() {
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
        return std::chrono::steady_clock::now() - start < std::chrono::seconds(30);
    }

private:
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

// The stack of screens drawn now, as the next frame shows it.
std::unique_ptr<MemoryImageFile> drawnFrame() {
    return gametest::drawnFrame([] { game->contextManager->draw(); });
}


// Bright pixels (a channel far brighter than the night sky) in a square of
// view units around a view point.
int brightPixelsAround(const MemoryImageFile& frame, const Vec3f& at, float half) {
    const float k = float(frame.width) / float(vek->graphics->gameWidth);
    const int cx = frame.width / 2 + int(at.x * k);
    const int cy = frame.height / 2 - int(at.y * k);
    const int h = int(half * k);
    int bright = 0;
    for (int y = std::max(cy - h, 0); y < std::min(cy + h, int(frame.height)); ++y) {
        for (int x = std::max(cx - h, 0); x < std::min(cx + h, int(frame.width)); ++x) {
            const std::uint32_t p = frame.row(y)[x];
            // Pure colours count: a blue spark is as bright as a white one.
            bright += std::max({p & 0xFF, (p >> 8) & 0xFF, (p >> 16) & 0xFF}) > 160 ? 1 : 0;
        }
    }
    return bright;
}

TEST_F(FireworksTest, AnExplosionDrawnOverTheMenuBackdrop) {
    Context* screen = gametest::newBackdropScreen();
    auto* rockets = new VekBase;
    screen->addChild(rockets);
    game->contextManager->push(screen);
    tick();
    // The rockets fly on a fixed 60 Hz step of their own, not by the engine's
    // frame time: on a loaded machine one long frame would otherwise carry a
    // burst past the moment its sparks are still bright.
    globalRandom.seed(2024, 11);
    constexpr double kStep = 1.0 / 60.0;
    double launchTimer = 3.0;
    double launchDelay = 0.5;
    double time = 0.0;
    const FireworkBurst* explosion = nullptr;
    for (int frame = 0; explosion == nullptr && frame < 60 * 60; ++frame) {
        runFireworkLaunchSchedule(launchTimer, launchDelay, 0.1, 0.6, rockets, kStep);
        rockets->update(time, kStep);
        time += kStep;
        explosion = spreadExplosion(*rockets);
    }
    ASSERT_NE(explosion, nullptr);
    std::unique_ptr<MemoryImageFile> frame = drawnFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(pngtest::writePng("fireworks.png", *frame));
    EXPECT_GT(brightPixelsAround(*frame, centreOf(*explosion), 60.0f), 500) << "sparks over the starfield";
}

TEST_F(FireworksTest, TheMainMenuOnTheirDayLaunchesThemBehindItsItems) {
    readLocalDate = &injectedDate;
    injectedMonth = 7;
    injectedDay = 24;
    auto* menu = new ContextMainClassic;
    ASSERT_EQ(menu->bFireworks, 1);
    EXPECT_EQ(menu->firstChild, menu->pRocketLayer) << "drawn first, behind everything";
    game->contextManager->push(menu);
    const FireworkBurst* explosion = nullptr;
    for (FrameBudget budget; explosion == nullptr && budget.left();) {
        tick();
        explosion = spreadExplosion(*menu->pRocketLayer);
    }
    ASSERT_NE(explosion, nullptr);
    std::unique_ptr<MemoryImageFile> frame = drawnFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(pngtest::writePng("fireworks-main-menu.png", *frame));

    // Covered by another screen, the menu neither launches nor moves a rocket.
    Context* cover = gametest::newScreen();
    game->contextManager->push(cover);
    tick();
    const std::int32_t rockets = menu->pRocketLayer->childCount;
    const double timer = menu->launchTimer;
    const auto* first = static_cast<FireworkRocket*>(menu->pRocketLayer->firstChild);
    const double age = first != nullptr ? first->age : 0.0;
    for (int i = 0; i < 30; ++i) {
        tick();
    }
    EXPECT_EQ(menu->pRocketLayer->childCount, rockets);
    EXPECT_EQ(menu->launchTimer, timer);
    if (first != nullptr) {
        EXPECT_EQ(first->age, age);
    }
    cover->bFinished = 1;
    tick();
}

} // namespace
