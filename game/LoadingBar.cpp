/*
 * Keeps a trimmed fill aligned with its bar; the fill is a member and not a child, so drawing and
 * transform updates are passed on to it by hand.
 */
#include "game/LoadingBar.h"

#include <algorithm>

#include "engine/render/Quad.h"
#include "engine/render/SpriteRectSkin.h"

LoadingBar::LoadingBar(Quad* fillSkin, Quad* barSkin) {
    noBounds = 1;
    fill.noBounds = 1;
    auto* cut = new SpriteRectSkin(fillSkin);
    cut->setInsets(0, 0, 0, 0); // the full bar's own frame of the atlas
    fill.setSkin(cut);
    fill.ownsSkin = 1;
    setSkin(barSkin);
    setProgress(0.0f);
}

LoadingBar::~LoadingBar() = default;

void LoadingBar::draw() {
    if (hidden) {
        return;
    }
    Renderable::draw();
    fill.draw();
}

void LoadingBar::updateTransform() {
    Renderable::updateTransform();
    fill.parentMatrix = worldMatrix;
    fill.updateTransform();
}

void LoadingBar::setProgress(float p) {
    progress = std::clamp(p, 0.0f, 1.0f);
    // The third value trims the right side: progress 0.25 cuts away 0.75 there.
    static_cast<SpriteRectSkin*>(fill.pSkin)->setVisibleFraction(0.0f, 0.0f, 1.0f - progress, 0.0f);
    updateTransform();
}
