/*
 * Draws a globe in between its orbiting children by ordering them on depth. Each update runs the
 * base update and then sorts the child list by falling z. The draw pass relies on that order to
 * find the one place where the globe belongs.
 */
#include "game/EarthLogo.h"

#include "engine/core/Vek.h"
#include "engine/render/Skin.h"
#include "engine/render/gui/GuiResources.h"
#include "game/PuppetChicken.h"

namespace {

// A child that is not a PuppetChicken counts as depth 0, so it is drawn after the globe.
float depthOf(BasicLink* child) {
    auto* puppet = dynamic_cast<PuppetChicken*>(child);
    return puppet != nullptr ? puppet->orbitPoint.z : 0.0f;
}

} // namespace

EarthLogo::EarthLogo() {
    setSkin(requiredSkin(U"logo-earth:0"));
}

EarthLogo::~EarthLogo() = default;

void EarthLogo::update(double time, double dt) {
    Renderable::update(time, dt);
    if (childCount >= 2) {
        sortByDepth();
    }
}

void EarthLogo::sortByDepth() {
    // Bubble passes with sibling swaps: the order barely changes from frame
    // to frame, so this is nearly one pass, and nothing is allocated.
    bool swapped = true;
    // Depths 1, 3, 2 become 3, 2, 1 in the first pass; the second swaps nothing and ends the loop.
    // Equal depths are not swapped, otherwise the loop would never end.
    while (swapped) {
        swapped = false;
        BasicLink* child = firstChild;
        while (child != nullptr && child->next != nullptr) {
            BasicLink* following = child->next;
            if (depthOf(following) > depthOf(child)) {
                swapChildren(child, following);
                swapped = true; // child moved one on; compare it with its new next
            } else {
                child = following;
            }
        }
    }
}

void EarthLogo::draw() {
    bool earthDrawn = false;
    for (BasicLink* child = firstChild; child != nullptr; child = child->next) {
        // With depths 5, 0, -2 the order is 5, globe, 0, -2.
        if (!earthDrawn && depthOf(child) <= 0.0f) {
            Renderable::draw();
            earthDrawn = true;
        }
        static_cast<VekBase*>(child)->draw();
    }
    // Reached when every child is behind the globe or there are no children.
    if (!earthDrawn) {
        Renderable::draw();
    }
}

void EarthLogo::updateTransform() {
    Renderable::updateTransform();
    for (BasicLink* child = firstChild; child != nullptr; child = child->next) {
        if (auto* renderable = dynamic_cast<Renderable*>(child)) {
            // The matrix must be set before the child's own updateTransform, which would otherwise
            // work from the previous one.
            renderable->parentMatrix = worldMatrix;
            renderable->updateTransform();
        }
    }
}
