/*
 * Builds a text bubble once, in its constructor, and afterwards just transforms and draws it. The
 * order of the steps matters: searchWidth() settles the wrap width, the built paragraph gives the
 * height, that size decides how far the bubble must move to stay in bounds, and makeSkin() needs
 * both size and arrow shift to place its grid lines. The paragraph is a member, so transform and
 * draw calls are passed to it by hand.
 */
#include "engine/render/gui/MenuCallout.h"

#include <algorithm>

#include "engine/platform/VekGraphics.h"
#include "engine/render/GridSkin.h"
#include "engine/render/Quad.h"
#include "engine/render/font/FontQuad2.h"
#include "engine/render/gui/GuiResources.h"

namespace {

constexpr float kMinimumWidth = 48.0f;
constexpr float kCalloutWidthStep = 96.0f;
// The paragraph wraps this much inside the text area.
constexpr float kWrapInset = 4.0f;
constexpr std::uint32_t kCalloutCentred = FontQuad2::kCentre | FontQuad2::kMiddle;


float truncated(float v) { return float(std::int32_t(v)); }

// Where the anchor lies relative to the panel's centre: on the arrow's edge.
Vec3f anchorOffset(std::int32_t side, float w, float h) {
    switch (side) {
    case MenuCallout::kTop: return Vec3f{0.0f, h * 0.5f, 0.0f};
    case MenuCallout::kBottom: return Vec3f{0.0f, -h * 0.5f, 0.0f};
    case MenuCallout::kLeft: return Vec3f{-w * 0.5f, 0.0f, 0.0f};
    case MenuCallout::kRight: return Vec3f{w * 0.5f, 0.0f, 0.0f};
    default: return Vec3f{};
    }
}

} // namespace

MenuCallout::MenuCallout(const Vec3f& anchor, std::int32_t style, std::int32_t arrowSide, VekBase* owner,
                         VColor panelColour, VColor textColour, VColor emphasisColour, const VString& text,
                         float minimumWidth, float minimumHeight, const ViewRect& bounds)
    : ownerRef(this), paragraph(requiredFont(U"fontSmall"), textColour, kCalloutCentred) {
    paragraph.groupMarginX = 2;
    paragraph.groupMarginY = 2;
    paragraph.emphasisColor = emphasisColour;
    // Grouped text is drawn inverted: its box takes the text colour and its letters the panel
    // colour.
    paragraph.groupBoxColor = textColour;
    paragraph.groupTextColor = panelColour;
    paragraph.pGroupSkin = dynamic_cast<Quad*>(requiredSkin(U"ui-panel-simple:2"));
    for (std::int32_t& border : paragraph.groupBorders)
        border = 4;
    searchWidth(text, minimumWidth);
    // searchWidth() can return with a wrap width set but not yet built, and contentHeight is read
    // just below.
    paragraph.build();
    // Halves are cut to whole units to make the size even: a width of 101 becomes 100, and a
    // content height of 21 gives 24 unless minimumHeight is larger.
    textWidth = 2.0f * truncated(textWidth * 0.5f);
    textHeight = std::max(2.0f * truncated((paragraph.contentHeight + 4.0f) * 0.5f), minimumHeight);

    // Keep the panel inside the bounds; the arrow moves back by as much as
    // the panel moved, but stays clear of the corners.
    const Vec3f o = anchorOffset(arrowSide, textWidth, textHeight);
    const float hw = textWidth * 0.5f, hh = textHeight * 0.5f;
    Vec3f at = anchor;
    float e = at.x - o.x - hw;
    // d is negative here. With hw 50 and a left edge 10 units outside, d is -10: the panel moves
    // right by 10 and the arrow left by 10, down to a limit of -41 (9 - 50).
    if (bounds.left > e) {
        const float d = e - bounds.left;
        at.x -= d;
        arrowShift.x = std::max(d, -(hw - kArrowHalf));
    }
    e = at.x - o.x + hw;
    if (e > bounds.right) {
        const float d = e - bounds.right;
        at.x -= d;
        arrowShift.x = std::min(d, hw - kArrowHalf);
    }
    e = at.y - o.y + hh;
    if (e > bounds.top) {
        const float d = e - bounds.top;
        at.y -= d;
        arrowShift.y = std::min(d, hh - kArrowHalf);
    }
    e = at.y - o.y - hh;
    if (bounds.bottom > e) {
        const float d = e - bounds.bottom;
        at.y -= d;
        arrowShift.y = std::max(d, -(hh - kArrowHalf));
    }
    ownerRef.assign(owner);

    ownsSkin = 1;
    setSkin(makeSkin(style, arrowSide, o));
    position = at;
    updateTransform();
    color = panelColour;
}

MenuCallout::~MenuCallout() = default;

void MenuCallout::searchWidth(const VString& text, float minimumWidth) {
    // Grow step by step until the text is no taller than half its width and no
    // word is broken; never past half the view.
    const std::int32_t view = gameViewWidth();
    for (float w = std::max(minimumWidth, kMinimumWidth);; w += kCalloutWidthStep) {
        textWidth = w;
        paragraph.wrapWidth = w - kWrapInset;
        paragraph.maxHeight = -1.0f;
        paragraph.lineHeight = -1;
        paragraph.layoutOptions = 0;
        paragraph.bDirty = 1;
        paragraph.text = text;
        // The first width at or beyond half the view is accepted without measuring. In a view of
        // 1280, widths from 48 rise by 96 to 624, and 720 ends the search.
        if (w >= float(view / 2))
            return;
        paragraph.build();
        if (paragraph.contentWidth >= float(view))
            return;
        if (paragraph.contentHeight <= w * 0.5f && paragraph.bWordSplit == 0)
            return;
    }
}

GridSkin* MenuCallout::makeSkin(std::int32_t style, std::int32_t arrowSide, const Vec3f& offset) {
    const Quad& q = *requiredAtlasFrame(U"ui-panel-arrow", style);
    auto* grid = new GridSkin();
    grid->setGrid(6, 6);
    // Inner grid lines as fractions of the image, so the frame and arrow keep their size while the
    // cells between stretch. An image 60 wide gives 0.25, 0.35, 0.65 and 0.75.
    const float fw[4] = {kBorder / q.width, 0.5f - kArrowHalf / q.width, 0.5f + kArrowHalf / q.width,
                         1.0f - kBorder / q.width};
    const float fh[4] = {kBorder / q.height, 0.5f - kArrowHalf / q.height, 0.5f + kArrowHalf / q.height,
                         1.0f - kBorder / q.height};
    for (int i = 0; i < 4; ++i) {
        grid->columnFractions[std::size_t(i + 1)] = fw[i];
        grid->rowFractions[std::size_t(i + 1)] = fh[i];
    }
    // The image's arrow is in the middle of its bottom edge; turn it to the
    // requested edge.
    const bool flipV = arrowSide == kTop || arrowSide == kLeft;
    // Bottom needs neither, top the flip, right the rotation, and left both.
    const bool rotate = arrowSide == kLeft || arrowSide == kRight;
    grid->setImage(q, false, flipV, rotate);
    const float w = textWidth + 2.0f * kPadding, h = textHeight + 2.0f * kPadding;
    grid->setSize(w, h);
    for (std::int32_t j = 0; j < 6; ++j) {
        const float left = grid->vertexAt(j, 0).x, right = grid->vertexAt(j, 5).x;
        const float c1 = left + kBorder, c4 = right - kBorder;
        grid->vertexAt(j, 1).x = c1;
        // With w 120 and a shift of -41 the arrow would start at 10, inside the corner; the clamp
        // holds it at 15 while its other edge lies at 28.
        grid->vertexAt(j, 2).x = std::max(w * 0.5f + arrowShift.x - kArrowHalf, c1);
        grid->vertexAt(j, 3).x = std::min(w * 0.5f + arrowShift.x + kArrowHalf, c4);
        grid->vertexAt(j, 4).x = c4;
    }
    for (std::int32_t i = 0; i < 6; ++i) {
        const float top = grid->vertexAt(0, i).y, bottom = grid->vertexAt(5, i).y;
        const float r1 = top - kBorder, r4 = bottom + kBorder;
        grid->vertexAt(1, i).y = r1;
        grid->vertexAt(2, i).y = std::min(arrowShift.y + kArrowHalf, r1);
        grid->vertexAt(3, i).y = std::max(arrowShift.y - kArrowHalf, r4);
        grid->vertexAt(4, i).y = r4;
    }
    // The columns were measured from a left edge at 0 but the rows about a middle of 0, so x alone
    // needs centring.
    grid->translate(-w * 0.5f, 0.0f, 0.0f);
    grid->origin = offset;
    grid->vertexBuffer.dirty = true;
    return grid;
}

void MenuCallout::updateTransform() {
    Renderable::updateTransform();
    paragraph.parentMatrix = worldMatrix;
    paragraph.updateTransform();
}

void MenuCallout::draw() {
    if (ownerRef.get() == nullptr)
        return; // the item is gone
    Renderable::draw();
    paragraph.draw();
}
