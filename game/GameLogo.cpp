#include "game/GameLogo.h"

#include <algorithm>

#include "engine/core/Vek.h"
#include "engine/render/Skin.h"
#include "engine/render/gui/GuiResources.h"

namespace {

constexpr std::int32_t kPlainShader = 0;
// Blends the texture toward the colour, weighted by the colour's alpha.
constexpr std::int32_t kOverlayColourShader = 5;
constexpr double kSecondPartDelay = 1.5;
constexpr double kFadeOutSeconds = 0.5;

// White over the part while it appears: full white at a = 0, none at a = 1;
// hidden exactly while a is 0.
void appear(Renderable& part, double age) {
    const double a = std::clamp(age, 0.0, 1.0);
    part.pixelShader = kOverlayColourShader;
    part.color = VColor{255, 255, 255, static_cast<std::uint8_t>(255.0 * (1.0 - a))};
    part.hidden = a == 0.0 ? 1 : 0;
}

void disappear(Renderable& part, double factor) {
    part.pixelShader = kPlainShader;
    part.color = VColor{255, 255, 255, static_cast<std::uint8_t>(255.0 * factor)};
    part.hidden = factor == 0.0 ? 1 : 0;
}

} // namespace

GameLogo::GameLogo(double seconds) : displayTime(seconds) {
    partMain.setSkin(requiredSkin(U"logo:0"));
    partSecond.setSkin(requiredSkin(U"logo:1"));
    // Nothing shows before the first update.
    partMain.hidden = 1;
    partSecond.hidden = 1;
}

GameLogo::~GameLogo() = default;

void GameLogo::update(double time, double dt) {
    Renderable::update(time, dt);
    const double age = timeInState;
    if (age < displayTime - kFadeOutSeconds) {
        appear(partMain, age);
        appear(partSecond, age - kSecondPartDelay);
    } else {
        const double factor = std::clamp(2.0 * (displayTime - age), 0.0, 1.0);
        disappear(partMain, factor);
        disappear(partSecond, factor);
    }
    partMain.update(time, dt);
    partSecond.update(time, dt);
}

void GameLogo::draw() {
    partMain.draw();
    partSecond.draw();
}

void GameLogo::updateTransform() {
    Renderable::updateTransform();
    partMain.parentMatrix = worldMatrix;
    partMain.updateTransform();
    partSecond.parentMatrix = worldMatrix;
    partSecond.updateTransform();
}
