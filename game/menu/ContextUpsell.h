#pragma once
// The advertisement screen of the follow-up game: its picture scrolls left
// without end (two copies side by side) behind a button that quits the
// program and has the maker's web site opened once it has shut down. There
// is no question before quitting.

#include "engine/core/VString.h"
#include "engine/render/gui/MenuScreenContext.h"

class MenuButton;
class Renderable;

class ContextUpsell : public MenuScreenContext {
public:
    // Units per second the picture moves left.
    static constexpr float kScrollSpeed = 100.0f;
    // The start lies anywhere within this many units.
    static constexpr float kStartRange = 12288.0f;
    // The maker's web site, opened after shut-down.
    static constexpr const char32_t* kMakerWebAddress = U"https://www.halvorn.example/";

    ContextUpsell();
    ~ContextUpsell() override;

    // The children, the scroll, then the visit button.
    void onUpdate(double time, double dt) override;

    // An offset wrapped into [-width, 0).
    static float wrapOffset(float offset, float width);

    MenuButton* pVisitButton = nullptr;
    Renderable* pPictureA = nullptr;
    Renderable* pPictureB = nullptr;
    float scrollOffset = 0.0f;

private:
    void scroll(double dt);
};
