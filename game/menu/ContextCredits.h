#pragma once
// The Credits screen: the credits rising through a text scroller (a child of
// this screen, ten times faster while any input is held) and the Back
// button. It closes itself once the last line has left the screen.

#include "engine/render/gui/MenuScreenContext.h"

class TextScrollerContext;

class ContextCredits : public MenuScreenContext {
public:
    // Units per second the lines rise.
    static constexpr float kLineSpeed = 20.0f;

    ContextCredits();
    ~ContextCredits() override;

    // The children (the scroller moves and drops its lines), then the screen
    // finishes when no line is left.
    void onUpdate(double time, double dt) override;

    TextScrollerContext* pScroller = nullptr; // child
};
