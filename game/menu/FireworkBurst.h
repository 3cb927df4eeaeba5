#pragma once
// A set of firework sparks born together at one point and flying out in a fan
// (or all round): each slows by the same decay, falls, shrinks and fades from
// its own colour towards the end colour, flickering, and goes out when its
// speed is spent. The burst flags itself for deletion once every spark is out.
// The sparks live in one array of the burst, so a burst is one tree node.

#include <cstdint>
#include <memory>

#include "engine/platform/VekInput.h"
#include "engine/core/VColor.h"
#include "engine/core/VekBase.h"

class FireworkSpark;

class FireworkBurst : public VekBase {
public:
    // Speed lost per second, and the pull of gravity (units per second
    // squared).
    static constexpr float kDecay = 128.0f;
    static constexpr float kGravity = 128.0f;

    // Speeds between the two bounds; angles in radians about baseAngle,
    // spread wide; a sparkColour of 0 gives each spark a random colour.
    FireworkBurst(const Vec3f& position, std::int32_t count, float minimumSpeed, float maximumSpeed,
                  float baseAngle, float spread, float scale, VColor colour, VColor finalColour);
    ~FireworkBurst() override;

    void update(double time, double dt) override;
    // Every spark that is still alight.
    void draw() override;

    std::unique_ptr<FireworkSpark[]> pSparks;
    std::int32_t sparkCount = 0;
    // Normalises the fading.
    float maxSpeed = 0.0f;
    // A spark's scale at full strength.
    float sparkScale = 0.0f;
    VColor endColour;
    float decay = kDecay;
};
