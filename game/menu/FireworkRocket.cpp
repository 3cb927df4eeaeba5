/*
 * Simulates a rocket that drops bursts along its path and ends in one large burst. Each update
 * moves the rocket and, before the explosion, runs the trail timer and then the fuse. Bursts
 * become children placed at the rocket's current position, and the base update at the end runs
 * them. After exploding, the rocket stays in the tree only to keep its remaining bursts going.
 */
#include "game/menu/FireworkRocket.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Pcg32.h"
#include "engine/render/gui/GuiResources.h"
#include "game/GameBase.h"
#include "game/menu/FireworkBurst.h"

namespace {

constexpr float kRocketPi = std::numbers::pi_v<float>;
constexpr float kGravity = 128.0f;
constexpr float kTrailMinimumSpeed = 25.0f;
constexpr float kTrailMaximumSpeed = 50.0f;
constexpr float kTrailScale = 0.5f;
constexpr float kExplosionMinimumSpeed = 50.0f;
constexpr float kExplosionMaximumSpeed = 150.0f;
constexpr float kExplosionScale = 1.0f;
// A burst's spark colour meaning "a random colour for each spark".
constexpr VColor kRandomColours{0, 0, 0, 0};

} // namespace

// Without a game object the answer is false, so full detail is used.
bool fireworksAtLowDetail() { return game != nullptr && game->profile.detailLevel == 0; }

FireworkRocket::FireworkRocket(const Vec3f& start, double minimumFuse, double maximumFuse, VColor rocketColour,
                               float angle, float speed)
    : position(start), velocity{std::cos(angle) * speed, std::sin(angle) * speed, 0.0f},
      acceleration{0.0f, -kGravity, 0.0f}, colour(rocketColour) {
    // Chosen once at launch, whereas the explosion asks for the detail level again when it
    // happens.
    trailInterval = fireworksAtLowDetail() ? kLowDetailTrailInterval : kTrailInterval;
    fuseTime = minimumFuse + double(globalRandom.nextFloat() * float(maximumFuse - minimumFuse));
}

FireworkRocket::~FireworkRocket() = default;

void FireworkRocket::update(double time, double dt) {
    age += dt;
    const auto step = float(dt);
    // Velocity changes before position, so the move uses the new value: a vy of 256 and a dt of
    // 0.1 give 243.2 and a climb of 24.32.
    velocity = Vec3f{velocity.x + acceleration.x * step, velocity.y + acceleration.y * step,
                     velocity.z + acceleration.z * step};
    position = Vec3f{position.x + velocity.x * step, position.y + velocity.y * step, position.z + velocity.z * step};
    if (bExploded == 0) {
        // At 60 updates a second the interval of 0.015 is reached every time, while 0.045 is
        // reached on every third update (0.05).
        trailTimer += dt;
        // Reset, not reduced: at most one trail burst per update.
        if (trailTimer >= trailInterval) {
            trailTimer = 0.0;
            emitTrail();
        }
        if (age >= fuseTime) {
            explode();
        }
    } else if (firstChild == nullptr) {
        pendingDelete = 1;
    }
    VekBase::update(time, dt);
}

void FireworkRocket::emitTrail() {
    // The trail's sparks shrink from half size at launch to nothing at the
    // explosion.
    const double burnt = fuseTime != 0.0 ? std::clamp(age / fuseTime, 0.0, 1.0) : 0.0;
    // Halfway through the fuse the scale is 0.25. The clamp above matters because age can pass
    // fuseTime in the very update that still emits a trail, and the test for 0 avoids a division
    // by zero.
    const float scale = kTrailScale - kTrailScale * float(burnt);
    addChild(new FireworkBurst(position, kTrailSparks, kTrailMinimumSpeed, kTrailMaximumSpeed, 0.0f, kRocketPi / 2.0f,
                               scale, kWhite, colour));
}

void FireworkRocket::explode() {
    const std::int32_t sparks = fireworksAtLowDetail() ? kExplosionSparks / 2 : kExplosionSparks;
    addChild(new FireworkBurst(position, sparks, kExplosionMinimumSpeed, kExplosionMaximumSpeed, kRocketPi / 2.0f,
                               2.0f * kRocketPi, kExplosionScale, kRandomColours, colour));
    playSoundNamed(U"fireworkExplode");
    bExploded = 1;
}
