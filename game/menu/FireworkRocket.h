#pragma once
// A firework rocket: a point thrown up under gravity that leaves a trail of
// small white sparks (fading to its colour) and, when its fuse has burnt,
// explodes once into a ring of coloured sparks with a bang. It draws nothing
// itself: its bursts are its children. Once exploded it flags itself for
// deletion as soon as its last burst has gone out.

#include <cstdint>

#include "engine/platform/VekInput.h"
#include "engine/core/VColor.h"
#include "engine/core/VekBase.h"

class FireworkRocket : public VekBase {
public:
    // Seconds between trail bursts at low and at high detail.
    static constexpr double kLowDetailTrailInterval = 0.045;
    static constexpr double kTrailInterval = 0.015;
    // Sparks of the explosion at high detail; low detail halves them.
    static constexpr std::int32_t kExplosionSparks = 100;
    static constexpr std::int32_t kTrailSparks = 3;

    // angle in radians (0 right, pi/2 up), speed in units per second; the
    // fuse is drawn between the two bounds.
    FireworkRocket(const Vec3f& start, double minimumFuse, double maximumFuse, VColor rocketColour, float angle,
                   float speed);
    ~FireworkRocket() override;

    // Moves, emits at most one trail burst, explodes once; then the bursts.
    void update(double time, double dt) override;

    Vec3f position;
    Vec3f velocity;
    Vec3f acceleration;
    VColor colour;
    double fuseTime = 0.0;
    double age = 0.0;
    double trailTimer = 0.0;
    double trailInterval = kTrailInterval;
    std::uint8_t bExploded = 0;

private:
    void emitTrail();
    void explode();
};

// Whether the profile asks for low detail (fewer sparks, thinner trails).
bool fireworksAtLowDetail();
