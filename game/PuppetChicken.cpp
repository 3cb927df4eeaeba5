/*
 * Moves and draws a flock of puppets on tilted orbits, flattened into the picture plane.
 * spawnPuppetChickens gives each puppet its texture and its own orbit; update then works out
 * place, flap frame, size and colour from the age and the two phases, and draw shows the result.
 * update uses the texture without a test, so it must be set first.
 */
#include "game/PuppetChicken.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/FatalError.h"
#include "engine/core/Pcg32.h"
#include "engine/core/Vek.h"
#include "engine/render/Texture.h"
#include "engine/render/gui/GuiResources.h"
#include "game/GameBase.h"

namespace {

constexpr float kPuppetPi = std::numbers::pi_v<float>;
constexpr float kPuppetTwoPi = 2.0f * kPuppetPi;
// The flock flies in over 16 s from a radius of 1000 units.
constexpr double kFlyInSeconds = 16.0;
constexpr float kStartRadius = 1000.0f;

// fmod keeps the sign of its input, so range is added and the remainder taken again: with range 1,
// -0.25 gives 0.75 and 1.25 gives 0.25.
float wrapInto(float value, float range) { return std::fmod(std::fmod(value, range) + range, range); }

} // namespace

PuppetChicken::PuppetChicken() { noBounds = 1; }

PuppetChicken::~PuppetChicken() = default;

bool PuppetChicken::skipped() const {
    return lowDetailSkip != 0 && game != nullptr && game->profile.detailLevel < 1;
}

void PuppetChicken::update(double, double dt) {
    if (skipped()) {
        return; // frozen where it is until the detail comes back
    }
    const double k = std::clamp(age / kFlyInSeconds, 0.0, 1.0);
    // Fast at first, then slowing to a stop: at age 8, k is 0.5 and e is 0.75, so an orbit of 130
    // has radius 347.5.
    const float e = static_cast<float>(1.0 - (1.0 - k) * (1.0 - k));
    age += dt;
    const float radius = (orbitRadius - kStartRadius) * e + kStartRadius;
    angle = wrapInto(angle + angularSpeed * static_cast<float>(dt), kPuppetTwoPi);
    flapPhase = wrapInto(flapPhase + flapRate * static_cast<float>(dt), 1.0f);

    // (R, 0, 0) turned about z by the angle, then about x and about y by the tilts.
    const float c = std::cos(angle), s = std::sin(angle);
    const float c1 = std::cos(tiltX), s1 = std::sin(tiltX);
    const float c2 = std::cos(tiltY), s2 = std::sin(tiltY);
    orbitPoint = Vec3f{radius * (c * c2 + s * s1 * s2), radius * s * c1, radius * (s * s1 * c2 - c * s2)};

    // The frames run forward, then back. With 8 frames, phase 0.25 gives frame 4; phase 0.5 gives
    // 8, which is held to 7, the last index.
    const float triangle = flapPhase < 0.5f ? flapPhase : 1.0f - flapPhase;
    const float f = std::clamp(2.0f * triangle, 0.0f, 1.0f);
    const auto frames = static_cast<std::int32_t>(texture->skins.size());
    const std::int32_t frame = std::min(static_cast<std::int32_t>(static_cast<float>(frames) * f), frames - 1);
    if (texture->skins[static_cast<std::size_t>(frame)] != nullptr) {
        pSkin = texture->skins[static_cast<std::size_t>(frame)];
    }

    // Turning keeps the length, so z lies between -radius and radius, and dz runs from 0 (near) to
    // 1 (far). At 1, a base scale of 0.4 shrinks to 0.1.
    const float dz = (orbitPoint.z + radius) / (2.0f * radius);
    const float spread = 10.0f - 9.0f * e;
    position = Vec3f{spread * orbitPoint.x, spread * orbitPoint.y, 0.0f};
    rotation = Vec3f{0.0f, 0.0f, roll};
    const float size = baseScale * (1.0f - 0.75f * dz);
    scale = Vec3f{size, size, 1.0f};
    updateTransform();
    color = VColor{static_cast<std::uint8_t>(255.0f - 51.0f * dz), static_cast<std::uint8_t>(255.0f - 127.0f * dz),
                   static_cast<std::uint8_t>(255.0f - 127.0f * dz), 255};
}

void PuppetChicken::draw() {
    if (!skipped()) {
        Renderable::draw();
    }
}

void spawnPuppetChickens(Renderable* parent) {
    Texture* texture = requiredTexture(U"puppet_chicken");
    VEK_ASSERT(!texture->skins.empty());
    Pcg32 random;
    // The fixed seed makes the layout repeat. An added or reordered draw below would change the
    // values that follow it.
    random.seed(11, 0);
    for (std::int32_t i = 0; i < PuppetChicken::kCount; ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(PuppetChicken::kCount - 1);
        auto* puppet = new PuppetChicken;
        puppet->angle = random.nextFloat() * kPuppetTwoPi;
        puppet->angularSpeed = random.nextFloat() * 0.125f + 0.125f;
        // The cube crowds the inner orbits: u of 0, 0.5 and 1 gives 130, 145 and 250.
        puppet->orbitRadius = u * u * u * 120.0f + 130.0f;
        puppet->texture = texture;
        puppet->baseScale = 0.4f;
        puppet->orbitPoint = Vec3f{0.0f, 0.0f, 0.0f};
        puppet->tiltX = (random.nextFloat() * kPuppetPi - kPuppetPi / 2.0f) * 0.9f;
        puppet->tiltY = (random.nextFloat() * kPuppetPi - kPuppetPi / 2.0f) * 0.9f;
        puppet->roll = random.nextFloat() * kPuppetPi / 2.0f - kPuppetPi / 4.0f;
        puppet->flapPhase = random.nextFloat();
        puppet->flapRate = random.nextFloat() * 0.5f + 1.0f;
        puppet->lowDetailSkip = i % 2 == 0 ? 1 : 0;
        puppet->age = 0.0;
        parent->appendChild(puppet);
    }
    parent->updateTransform();
}
