/*
 * Blocks and dims what lies behind a dialog. Each update empties the shared navigation target
 * list, score wins the pointer search, and draw lays a veil, then an optional circle, over the
 * current camera's view. The mode affects drawing only, so mode 0 still blocks keys and pointer.
 */
#include "engine/render/gui/ModalBackdrop.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/Vek.h"
#include "engine/platform/ResourceManager.h"
#include "engine/platform/VekGraphics.h"
#include "engine/platform/VekInput.h"
#include "engine/render/Camera.h"
#include "engine/render/Context.h"
#include "engine/render/Renderable.h"
#include "engine/render/Skin.h"
#include "engine/render/font/TextLabel.h"
#include "engine/render/gui/ViewRect.h"

namespace {

constexpr std::uint8_t kVeilRed = 20;
constexpr std::uint8_t kVeilGreen = 32;
constexpr std::uint8_t kVeilBlue = 64;
constexpr float kVeilAlpha = 176.0f;
constexpr float kCircleAlpha = 255.0f;

// The blurred circle, as wide as the view, centred on the world origin.
void drawCircle(const ViewRect& view, VColor colour) {
    auto* skin = dynamic_cast<Skin*>(vek->resourceManager->find(U"circleBlur:0", true));
    Renderable circle;
    circle.setSkin(skin);
    // One scale for both axes keeps the circle round: a view 640 units wide and a skin 256 wide
    // give 2.5.
    const float s = (view.right - view.left) / skin->width;
    circle.scale.x = s;
    circle.scale.y = s;
    circle.color = colour;
    circle.updateTransform();
    circle.draw();
}

} // namespace

ModalBackdrop::ModalBackdrop() = default;

ModalBackdrop::~ModalBackdrop() = default;

void ModalBackdrop::update(double time, double dt) {
    VekBase::update(time, dt);
    // Whatever was updated before the backdrop has published its targets by
    // now; the dialog's own items, updated after it, publish theirs later.
    if (vek->input == nullptr)
        return;
    BasicLink& targets = vek->input->navigationTargets;
    // The loop relies on destroy unlinking the target from the list; otherwise it would not end.
    while (targets.lastChild != nullptr)
        targets.lastChild->destroy();
}

float ModalBackdrop::fade() const {
    // At 0.25 seconds the fade is 0.5, which gives a veil alpha of 88 and a circle alpha of 127
    // after truncation. The clamp also keeps both products within a byte.
    const double t = 2.0 * timeInState;
    return t < 0.0 ? 0.0f : float(std::min(t, 1.0));
}

VColor ModalBackdrop::veilColour() const {
    return VColor{kVeilRed, kVeilGreen, kVeilBlue, std::uint8_t(kVeilAlpha * fade())};
}

VColor ModalBackdrop::circleColour() const {
    return VColor{kVeilRed, kVeilGreen, kVeilBlue, std::uint8_t(kCircleAlpha * fade())};
}

void ModalBackdrop::draw() {
    if (mode != kModeVeil && mode != kModeVeilAndCircle)
        return;
    const Context* context = vek->currentContext;
    if (context == nullptr || context->pCamera == nullptr)
        return; // nowhere to tell what the view shows
    // Worked out afresh at each draw, so the veil follows a moving camera.
    const ViewRect view = shownByCamera(*context->pCamera);
    drawSolidRect(view.left, view.top, view.right, view.bottom, veilColour());
    if (mode == kModeVeilAndCircle)
        drawCircle(view, circleColour());
}

float ModalBackdrop::score() { return 1.0f; }
