/*
 * Adds a row of notches and pointer dragging to the number row. The base update applies the arrows
 * and calls refreshLabel, which lights the notches; followDrag runs after it, so a dragged value
 * is lit on the next update. A drag belongs to this row through the tracker's claimedBy, and it
 * reports changes through bChanged and onValueChanged just as the arrows do.
 */
#include "game/menu/MenuEnumBar.h"

#include <algorithm>

#include "engine/core/Vek.h"
#include "engine/platform/PointerFocus.h"
#include "engine/platform/PointerTracker.h"
#include "engine/platform/VekInput.h"
#include "engine/render/Context.h"
#include "engine/render/Skin.h"
#include "engine/render/gui/GUIcolorScheme.h"
#include "engine/render/gui/GuiResources.h"
#include "engine/render/gui/MenuBox.h"

MenuEnumBar::MenuEnumBar(float x, float y, float z, std::int32_t* value, float cells)
    : MenuEnumNumber(x, y, z, value, kMinimum, kMaximum, 1, cells) {
    notchCount = boxWidth(cells) / kNotchPitch;
    Skin* skin = requiredSkin(U"ui-icons32x32:7");
    for (std::int32_t i = 0; i < notchCount; ++i) {
        auto* mark = new Renderable();
        mark->setSkin(skin);
        // Centres the notches on the row: six cells give a 188-unit box and 188 / 8 = 23 notches,
        // placed from -88 to 88.
        mark->position = Vec3f{float(kNotchPitch * i - 4 * notchCount + 4), 0.0f, 0.0f};
        addChild(mark);
    }
    // The base constructor passed its matrix on before the notches existed, so it is done again
    // for them.
    updateTransform();
}

MenuEnumBar::~MenuEnumBar() = default;

// This counts from the end, so a child appended to the row after the constructor would shift every
// lookup.
Renderable* MenuEnumBar::notch(std::int32_t k) const {
    // The notches are the row's last notchCount children.
    return dynamic_cast<Renderable*>(childAt(childCount - notchCount + k));
}

std::int32_t MenuEnumBar::valueAt(float localX, float s) const {
    const float t = s != 0.0f ? (localX + s / 2.0f) / s : 0.0f;
    // The span is one more than the top value, so each value gets an equal share of the width. On
    // a 188-wide box over 0..23, x = 0 gives 0.5 * 24 = 12, and the right end gives 24, clamped to
    // 23.
    const auto v = std::int32_t(float(minValue) + t * float(maxValue + 1 - minValue));
    return std::clamp(v, minValue, maxValue);
}

void MenuEnumBar::update(double time, double dt) {
    MenuEnumNumber::update(time, dt);
    if (bDisabled == 0 && hidden == 0)
        followDrag();
    const VColor colour = bDisabled != 0 ? GUIcolors.disabledPanel : GUIcolors.captionAlt;
    for (std::int32_t k = 0; k < notchCount; ++k)
        notch(k)->color = colour;
}

PointerTracker* MenuEnumBar::firstTracker() const {
    for (ChildIterator it(&vek->input->pointerTrackers, 0); it.next();)
        if (auto* tracker = dynamic_cast<PointerTracker*>(it.current))
            return tracker;
    return nullptr;
}

void MenuEnumBar::followDrag() {
    if (vek->input == nullptr)
        return;
    PointerTracker* tracker = firstTracker();
    if (tracker == nullptr || (tracker->claimedBy != nullptr && tracker->claimedBy != this))
        return;
    // Only a press that begins on the box claims the tracker. After that the claim alone counts,
    // so the drag goes on outside the box.
    const bool overBox = vek->pointerFocus != nullptr && vek->pointerFocus->hovered.get() == pValueBox;
    if (tracker->justPressed != 0 && overBox)
        tracker->claimedBy = this;
    if (tracker->claimedBy != this)
        return;
    auto* screen = static_cast<Context*>(findContext());
    // The item's own frame, not its skin's: beyond the ends of the bar the
    // point keeps its side.
    const Vec3f local = transformPoint(screen->getPointerPosition(), inverseWorldMatrix);
    const float s = pValueBox->pSkin != nullptr ? pValueBox->pSkin->width : 0.0f;
    const std::int32_t v = valueAt(local.x, s);
    if (v != *piValue) {
        *piValue = v;
        bChanged = 1;
        onValueChanged();
    }
}

void MenuEnumBar::refreshLabel() {
    const float t = maxValue != minValue ? float(*piValue - minValue) / float(maxValue - minValue) : 0.0f;
    const auto lit = std::int32_t(float(notchCount) * t + 0.5f);
    // The base update passes the hidden state to its own four parts, not to the notches, so it is
    // included here.
    for (std::int32_t k = 1; k <= notchCount; ++k)
        notch(k - 1)->hidden = k <= lit && hidden == 0 ? 0 : 1;
}
