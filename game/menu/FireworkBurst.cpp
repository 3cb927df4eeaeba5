/*
 * Creates a group of sparks with random directions and speeds, then moves, fades and draws them
 * until they are spent. A spark's speed field serves as its remaining life: the constructor
 * derives vx and vy from it once, and from then on update only counts it down. That same value,
 * relative to maxSpeed, drives scale and colour, and draw skips the sparks that have run out.
 */
#include "game/menu/FireworkBurst.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Pcg32.h"
#include "engine/render/gui/GuiResources.h"
#include "game/menu/FireworkSpark.h"

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
// The smallest scale of a spark, reached as its strength runs out.
constexpr float kSmallestScale = 0.1f;
// Sparks at a fan's edge keep a tenth of the speed of those in its middle.
constexpr float kEdgeSlowdown = 0.9f;

// end + (spark - end) * f, per channel.
std::uint8_t blendChannel(std::uint8_t end, std::uint8_t spark, float f) {
    // f runs from 0 (the end colour) to 1 (the spark's own): end 0, spark 200 and f 0.5 give 100.
    // An f outside that range could leave the range of a byte.
    return static_cast<std::uint8_t>(float(end) + (float(spark) - float(end)) * f);
}

} // namespace

// A negative count is treated as 0, both for the array and for the loops over it.
FireworkBurst::FireworkBurst(const Vec3f& position, std::int32_t count, float minimumSpeed, float maximumSpeed,
                             float baseAngle, float spread, float scale, VColor colour, VColor finalColour)
    : pSparks(new FireworkSpark[std::size_t(std::max(count, 0))]), sparkCount(std::max(count, 0)),
      maxSpeed(maximumSpeed), sparkScale(scale), endColour(finalColour) {
    const bool randomColours = colour == VColor{0, 0, 0, 0};
    // A full circle has no edges, so its sparks keep their whole life. The test for a spread above
    // 0 also protects the division by spread / 2 below.
    const bool fan = spread > 0.0f && spread < kTwoPi;
    for (std::int32_t i = 0; i < sparkCount; ++i) {
        FireworkSpark& spark = pSparks[i];
        spark.noBounds = 1;
        spark.additive = 1;
        const float o = globalRandom.nextFloat() * spread - spread / 2.0f;
        const double angle = double(baseAngle) + double(o);
        spark.position = position;
        spark.rotation.z = globalRandom.nextFloat() * kTwoPi;
        spark.speed = minimumSpeed + globalRandom.nextFloat() * (maximumSpeed - minimumSpeed);
        spark.vx = float(std::cos(angle) * spark.speed);
        spark.vy = float(std::sin(angle) * spark.speed);
        spark.setSkin(requiredSkin(U"flareSmall:0"));
        spark.sparkColour = randomColours ? randomColour() : colour;
        // A spark halfway between the middle and the edge keeps 1 - 0.5 * 0.9 = 0.55 of its life.
        if (fan) {
            // Only the life shortens towards the edges; the velocity stays.
            spark.speed *= 1.0f - std::fabs(o / (spread / 2.0f)) * kEdgeSlowdown;
        }
    }
}

FireworkBurst::~FireworkBurst() = default;

void FireworkBurst::update(double, double dt) {
    bool alight = false;
    for (std::int32_t i = 0; i < sparkCount; ++i) {
        FireworkSpark& spark = pSparks[i];
        if (spark.speed <= 0.0f) {
            continue;
        }
        alight = true;
        // The factor lies between 0.75 and 2, drawn anew for each spark and frame. At half of
        // maxSpeed, f therefore jumps between 0.375 and 1; the cap at 1 keeps scale and colour
        // within their bounds.
        const float flicker = globalRandom.nextFloat() * 1.25f + 0.75f;
        const float f = std::min(spark.speed / maxSpeed * flicker, 1.0f);
        spark.position.x = float(double(spark.position.x) + double(spark.vx) * dt);
        spark.position.y = float(double(spark.position.y) + double(spark.vy) * dt);
        spark.vy -= float(kGravity * dt);
        const float s = (sparkScale - kSmallestScale) * f + kSmallestScale;
        spark.scale = Vec3f{s, s, 1.0f};
        const VColor& from = spark.sparkColour;
        spark.color = VColor{blendChannel(endColour.r, from.r, f), blendChannel(endColour.g, from.g, f),
                             blendChannel(endColour.b, from.b, f), blendChannel(endColour.a, from.a, f)};
        spark.updateTransform();
        // At the default decay of 128 a spark that starts at 128 lasts one second.
        spark.speed -= float(decay * dt);
    }
    // The flag comes one update after the last spark ran out, since that spark still counted as
    // alight when its update began. An empty burst is flagged at its first update.
    if (!alight) {
        pendingDelete = 1;
    }
}

void FireworkBurst::draw() {
    for (std::int32_t i = 0; i < sparkCount; ++i) {
        if (pSparks[i].speed > 0.0f) {
            pSparks[i].draw();
        }
    }
}
