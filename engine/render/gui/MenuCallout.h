#pragma once
// A bubble of short text shown next to a menu item, with an arrow on one edge
// pointing back at it. The panel is sized to the text and kept within the
// screen's visible area; when that pushes it away from the item, the arrow
// slides along its edge to keep aiming at the item. Fixed once built; it
// stops drawing as soon as its item is gone.

#include <cstdint>

#include "engine/core/ObjectRef.h"
#include "engine/core/VColor.h"
#include "engine/core/VString.h"
#include "engine/render/Renderable.h"
#include "engine/render/gui/RenderableParagraph2.h"
#include "engine/render/gui/ViewRect.h"

class GridSkin;

class MenuCallout : public Renderable {
public:
    // Arrow sides: the panel edge that carries the arrow.
    static constexpr std::int32_t kTop = 0;
    static constexpr std::int32_t kBottom = 1;
    static constexpr std::int32_t kLeft = 2;
    static constexpr std::int32_t kRight = 3;
    // The frame is this wide on every side; the arrow sits in a band of
    // twice kArrowHalf in the middle of its edge.
    static constexpr float kBorder = 15.0f;
    static constexpr float kArrowHalf = 9.0f;
    // The panel is this much larger than the text area on every side.
    static constexpr float kPadding = 10.0f;

    // anchor: the point the arrow touches, in the host context's world;
    // style: frame of "ui-panel-arrow"; minimum: the smallest text area;
    // bounds: what the host's camera shows at z = 0.
    MenuCallout(const Vec3f& anchor, std::int32_t style, std::int32_t arrowSide, VekBase* owner, VColor panelColour,
                VColor textColour, VColor emphasisColour, const VString& text, float minimumWidth,
                float minimumHeight, const ViewRect& bounds);
    ~MenuCallout() override;

    // Nothing once the item is gone; else the panel, then the text.
    void draw() override;
    // Its own matrices, then the paragraph follows the panel's centre.
    void updateTransform() override;

    // The text area's width and height (W', H) and the arrow's shift along
    // its edge, as the constructor settled them.
    float textWidth = 0.0f;
    float textHeight = 0.0f;
    Vec3f arrowShift;

    ObjectRef ownerRef;
    RenderableParagraph2 paragraph;

private:
    void searchWidth(const VString& text, float minimumWidth);
    GridSkin* makeSkin(std::int32_t style, std::int32_t arrowSide, const Vec3f& offset);
};
