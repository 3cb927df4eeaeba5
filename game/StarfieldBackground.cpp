/*
 * Scrolls one skin endlessly and paints it tile by tile until the camera's view is covered. The
 * update advances speed and direction before it moves the offset; drawing only reads that offset,
 * so painting twice in a frame does not move the stars twice.
 */
#include "game/StarfieldBackground.h"

#include <cmath>
#include <numbers>

#include "engine/core/Vek.h"
#include "engine/platform/VekGraphics.h"
#include "engine/render/Camera.h"
#include "engine/render/Context.h"
#include "engine/render/Skin.h"
#include "engine/render/font/TextLabel.h"
#include "engine/render/gui/GuiResources.h"

namespace {

constexpr float kRate = 0.25f;
constexpr std::int32_t kLinear = 1;
// Offsets move in steps of 1/64 unit, so tiles land on the same sub-pixel
// positions whatever the frame rate.
constexpr float kQuantum = 64.0f;

float quantise(float v) { return std::trunc(v * kQuantum) / kQuantum; }

// fmod keeps the sign of v, so the size is added and the remainder taken again: -3 with size 256
// becomes 253, and 5 stays 5.
float wrap(float v, float size) { return std::fmod(std::fmod(v, size) + size, size); }

// The first tile index at or before the edge, one further out.
float firstTile(float edge, float tile) {
    float i = std::trunc(edge / tile);
    // trunc rounds towards zero, so a negative edge needs one more step down: -300 with tiles of
    // 256 gives -1, then -2, and finally -3.
    if (edge < 0.0f) {
        i -= 1.0f;
    }
    return i - 1.0f;
}

} // namespace

StarfieldBackground::StarfieldBackground() {
    noBounds = 1;
    speed.speed = kRate;
    speed.kind = kLinear;
    speed.bClamp = 1;
    direction.value = direction.start = direction.target = std::numbers::pi_v<float> / 2.0f;
    direction.speed = kRate;
    direction.kind = kLinear;
    direction.bClamp = 1;
    direction.bAngle = 1;
    setSkin(requiredSkin(U"starfieldVN1:0"));
}

StarfieldBackground::~StarfieldBackground() = default;

void StarfieldBackground::update(double time, double dt) {
    speed.update(time, dt);
    direction.update(time, dt);
    const float d = static_cast<float>(speed.value * dt);
    scroll.x += std::cos(direction.value) * d;
    scroll.y += std::sin(direction.value) * d;
    scroll.x = wrap(quantise(scroll.x), pSkin->width);
    scroll.y = wrap(quantise(scroll.y), pSkin->height);
}

void StarfieldBackground::draw() {
    const VekGraphics* graphics = vek->graphics;
    const bool transparentShot = graphics != nullptr && graphics->bTakingScreenshot != 0 &&
                                 graphics->bScreenshotWithAlpha != 0;
    if (transparentShot || hidden != 0 || color.a == 0) {
        return;
    }
    const Context* context = vek->currentContext;
    if (context == nullptr || context->pCamera == nullptr) {
        return;
    }
    const Vec3f& eye = context->pCamera->eye;
    const float k = context->pCamera->aspect;
    // The view has width only with a negative eye.z: at x 0 and z -400 it spans -400 to 400.
    const float left = eye.x + eye.z;
    const float right = eye.x - eye.z;
    const float bottom = eye.y + eye.z * k;
    const float top = eye.y - eye.z * k;
    if (graphics != nullptr && graphics->bScreenshotRequested != 0 && graphics->bScreenshotWithAlpha == 0) {
        drawSolidRect(left, top, right, bottom, VColor{0, 0, 0, 255});
        return;
    }
    const float tw = pSkin->width * scale.x;
    const float th = pSkin->height * scale.y;
    const float x0 = firstTile(left, tw) * tw - scroll.x;
    const float y0 = firstTile(bottom, th) * th - scroll.y;
    for (float y = y0; y < top + th; y += th) {
        for (float x = x0; x < right + tw; x += tw) {
            position = Vec3f{x, y, 0.0f};
            // The one renderable is reused for each tile, so its transform must be rebuilt before
            // the base class draws it.
            updateTransform();
            Renderable::draw();
        }
    }
}
