#pragma once
// One of the chicken puppets that fly in from far outside the screen and
// orbit the Earth on tilted circles, flapping; smaller, darker and redder on
// the far side of the orbit. At low detail every other one freezes unseen.

#include <cstdint>

#include "engine/core/Matrix4.h"
#include "engine/render/Renderable.h"

class Texture;

class PuppetChicken : public Renderable {
public:
    static constexpr std::int32_t kCount = 850;

    PuppetChicken();
    ~PuppetChicken() override;

    void update(double time, double dt) override;
    void draw() override;

    // Whether the detail setting leaves this puppet out.
    bool skipped() const;

    Vec3f orbitPoint;
    Texture* texture = nullptr; // not owned: its atlas skins are the flap frames
    float orbitRadius = 0.0f;
    float angle = 0.0f;
    float angularSpeed = 0.0f;
    float baseScale = 0.4f;
    float tiltX = 0.0f;
    float tiltY = 0.0f;
    float roll = 0.0f;
    float flapPhase = 0.0f;
    float flapRate = 0.0f;
    double age = 0.0;
    std::uint8_t lowDetailSkip = 0;
};

// Adds the 850 puppets to parent (in practice an EarthLogo); the same layout
// at every call.
void spawnPuppetChickens(Renderable* parent);
