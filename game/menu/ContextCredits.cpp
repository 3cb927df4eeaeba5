/*
 * Builds the credits around a text scroller and ends the screen by counting the scroller's
 * remaining line objects, after the children's update so that the count is current.
 */
#include "game/menu/ContextCredits.h"

#include "game/TextScrollerContext.h"
#include "game/menu/MenuScreenParts.h"

ContextCredits::ContextCredits() {
    setUpMenuScreen(*this);
    pScroller = new TextScrollerContext(Vec3f{0.0f, kLineSpeed, 0.0f}, 1);
    fillCreditsText(pScroller);
    addChild(pScroller);
    addBackButton(*this);
}

ContextCredits::~ContextCredits() = default;

void ContextCredits::onUpdate(double time, double dt) {
    Context::onUpdate(time, dt);
    if (pScroller->lineContainer->childCount == 0)
        bFinished = 1;
}
