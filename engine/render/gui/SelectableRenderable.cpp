/*
 * Lets the inherited update run first, then projects the bounding centre through the current
 * context's camera and publishes the result for navigation.
 */
#include "engine/render/gui/SelectableRenderable.h"

#include "engine/core/Vek.h"
#include "engine/render/Camera.h"
#include "engine/render/Context.h"
#include "engine/render/gui/NavigationTarget.h"

SelectableRenderable::SelectableRenderable() = default;

SelectableRenderable::~SelectableRenderable() = default;

void SelectableRenderable::update(double time, double dt) {
    VekBase::update(time, dt);
    publishNavigationTarget();
}

void SelectableRenderable::publishNavigationTarget() {
    if (!selectable || hidden)
        return;
    // vek must exist by now; a missing context or camera merely skips the target for this update.
    const Context* context = vek->currentContext;
    if (context == nullptr || context->pCamera == nullptr)
        return;
    // worldToScreen keeps the world z, which the target carries unscaled.
    NavigationTarget::publish(context->pCamera->worldToScreen(boundsCentre));
}
