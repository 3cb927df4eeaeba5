/*
 * Draws a two-sprite pointer that doubles as a loading gauge. update copies the current context's
 * pointer position to both sprites, trims the overlay by the share of loads still queued, and sets
 * the hidden flag that draw reads. A context must therefore be current whenever update runs.
 */
#include "engine/render/gui/MousePointer.h"

#include <algorithm>

#include "engine/core/FatalError.h"
#include "engine/core/Vek.h"
#include "engine/platform/ResourceManager.h"
#include "engine/platform/VekInput.h"
#include "engine/render/Context.h"
#include "engine/render/Quad.h"
#include "engine/render/SpriteRectSkin.h"

namespace {

constexpr std::int32_t kTouchMode = 2;

Quad* atlasSkin(const char32_t* name) {
    auto* quad = dynamic_cast<Quad*>(vek->resourceManager->find(name, true));
    VEK_ASSERT(quad != nullptr);
    return quad;
}

// Entries of the engine's background-load queue.
std::int32_t pendingLoads() { return vek->rootObject ? vek->rootObject->childCount : 0; }

} // namespace

MousePointer::MousePointer() {
    setSkin(atlasSkin(U"mousePointer:0"));
    auto* top = new SpriteRectSkin(atlasSkin(U"mousePointer:1"));
    top->setInsets(0, 0, 0, 0); // the source's own region, nothing trimmed
    overlay.setSkin(top);
    overlay.ownsSkin = 1;
}

MousePointer::~MousePointer() = default;

void MousePointer::update(double, double) {
    Context* context = vek->currentContext;
    VEK_ASSERT(context != nullptr);
    const Vec3f pointer = context->getPointerPosition();
    // The pointer is drawn flat, whatever depth the context's pointer has.
    position = Vec3f{pointer.x, pointer.y, 0.0f};
    updateTransform();
    overlay.position = position;
    overlay.updateTransform();

    const std::int32_t pending = pendingLoads();
    // The peak can grow while loading, so the gauge may step back: 2 pending of 4 shows 0.5, but 6
    // pending then raises the peak to 6 and shows 0.
    peakPending = std::max(peakPending, pending);
    if (shownFraction != 1.0f && peakPending > 0) {
        // With a peak of 8 and 6 pending, done is 0.25, so 24 of 32 source rows are cut.
        const float done = float(peakPending - pending) / float(peakPending);
        // The cast holds because the constructor gives the overlay a SpriteRectSkin.
        auto* top = static_cast<SpriteRectSkin*>(overlay.pSkin);
        const float sourceHeight = top->source->height;
        // Cut the top away; what remains stays where it is in the full image.
        const float hiddenPart = float(1.0 - double(done));
        top->setInsets(0, std::int32_t(hiddenPart * sourceHeight), 0, 0);
        overlay.updateTransform();
        shownFraction = done;
    } else {
        shownFraction = 1.0f;
    }
    color.a = 255;
    overlay.color.a = 255;
    hidden = vek->input != nullptr && vek->input->inputMode == kTouchMode ? 1 : 0;
}

void MousePointer::draw() {
    if (hidden)
        return;
    Renderable::draw();
    overlay.draw();
}
