/*
 * Decides whether fireworks are due today and launches rockets in randomly timed volleys. The date
 * test goes through a replaceable function pointer. The schedule keeps no state of its own: the
 * timer and the current delay belong to the caller, who must hand in the same two variables every
 * frame.
 */
#include "game/menu/FireworkLaunch.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Pcg32.h"
#include "engine/core/PlatformUtils.h"
#include "engine/core/VColor.h"
#include "engine/core/VekBase.h"
#include "engine/render/gui/GuiResources.h"
#include "game/menu/FireworkRocket.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr std::int32_t kFireworksMonth = 7;
constexpr std::int32_t kFireworksDay = 24;
constexpr std::int32_t kMostRocketsPerVolley = 3;
constexpr double kShortestFuse = 1.0;
constexpr double kLongestFuse = 2.0;
// Straight up and every direction above the horizontal; slower towards the
// ground.
constexpr float kLaunchSpeed = 256.0f;

void localDateNow(std::int32_t* month, std::int32_t* day) { getLocalDate(getCurrentTime(), month, day); }

void launchRocket(VekBase* rocketLayer) {
    // Every direction but the lower quarter: -pi/4 to 5pi/4.
    const float a = globalRandom.nextFloat() * 3.0f * kPi / 2.0f - kPi / 4.0f;
    // Above the horizontal k is 0 and the rocket gets the full 256. At -pi/4, the steepest
    // downward angle, k is about 0.71 and the speed about 75.
    const float k = std::clamp(-std::sin(a), 0.0f, 1.0f);
    const float speed = kLaunchSpeed - kLaunchSpeed * k;
    const VColor colour = randomColour();
    rocketLayer->addChild(new FireworkRocket(Vec3f{}, kShortestFuse, kLongestFuse, colour, a, speed));
}

} // namespace

LocalDateReader readLocalDate = &localDateNow;

bool fireworksToday() {
    // Starting from 0, which is no valid month or day, a reader that writes nothing yields false.
    std::int32_t month = 0;
    std::int32_t day = 0;
    readLocalDate(&month, &day);
    return month == kFireworksMonth && day == kFireworksDay;
}

std::int32_t runFireworkLaunchSchedule(double& launchTimer, double& launchDelay, double launchDelayMin,
                                       double launchDelayMax, VekBase* rocketLayer, double dt) {
    launchTimer += dt;
    if (launchTimer < launchDelay) {
        return 0;
    }
    // Set to zero instead of reduced by the delay, so a long frame launches one volley and never
    // several to catch up.
    launchTimer = 0.0;
    const auto m = float(launchDelayMin);
    const auto M = float(launchDelayMax);
    // Bounds of 2 and 5 with a draw of 0.5 give a delay of 3.5.
    launchDelay = double(m + globalRandom.nextFloat() * (M - m));
    const std::int32_t rockets = globalRandom.nextBounded(kMostRocketsPerVolley) + 1;
    for (std::int32_t i = 0; i < rockets; ++i) {
        launchRocket(rocketLayer);
    }
    playSoundNamed(U"fireworkLaunch");
    return rockets;
}
