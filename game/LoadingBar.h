#pragma once
// The loading screen's bar: the empty bar as its own skin and, inside it, the
// full bar cut from the right so that only the share of progress shows. Both
// are always drawn (no culling).

#include "engine/render/Renderable.h"

class Quad;

class LoadingBar : public Renderable {
public:
    // fillSkin: the full bar ("gui-game-loadingBar:1"); barSkin: the empty one (":0").
    LoadingBar(Quad* fillSkin, Quad* barSkin);
    ~LoadingBar() override;

    void draw() override;
    // Hands the bar's world transform to the fill.
    void updateTransform() override;

    // progress := p clamped to 0..1, the fill trimmed to it.
    void setProgress(float p);

    Renderable fill;
    float progress = 0.0f;
};
