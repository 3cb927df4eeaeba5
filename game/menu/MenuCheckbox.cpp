/*
 * Keeps a box's look in step with a byte it does not own. A toggle by the user and a change made
 * by other code both end in showValue, which sets the mark and panel and records the value in
 * bShownValue. update compares that record with the byte to notice outside changes.
 */
#include "game/menu/MenuCheckbox.h"

#include <algorithm>

#include "engine/render/Renderable.h"
#include "engine/render/gui/GuiResources.h"

namespace {

constexpr std::int32_t kFilledPanel = 1;
constexpr std::int32_t kOutlinePanel = 2;

} // namespace

MenuCheckbox::MenuCheckbox(float x, float y, float z, const VString& caption, std::uint8_t* value,
                           std::int32_t captionPlace, float captionWidth)
    : MenuItem(x, y, z), pbValue(value), bShownValue(*value) {
    pCheckMark = new Renderable();
    pCheckMark->setSkin(requiredSkin(U"ui-icons32x32:2"));
    contentLayer.addChild(pCheckMark);
    setPanel(kSize, kSize, kFilledPanel, kBorder);
    addCaption(caption, captionPlace, captionWidth);
    showValue();
}

MenuCheckbox::~MenuCheckbox() = default;

void MenuCheckbox::showValue() {
    bShownValue = *pbValue;
    pCheckMark->hidden = *pbValue == 0 ? 1 : 0;
    panelType = *pbValue != 0 ? kFilledPanel : kOutlinePanel;
    rebuildSkin(); // placing the mark with the panel
}

void MenuCheckbox::update(double time, double dt) {
    MenuItem::update(time, dt);
    color.a = std::max(color.a, kMinimumAlpha);
    if (*pbValue != bShownValue) {
        bShownValue = *pbValue;
        onValueChanged();
        showValue();
    }
}

void MenuCheckbox::activate() {
    MenuItem::activate(); // the click sound
    *pbValue = *pbValue == 0 ? 1 : 0;
    // showValue below records the new value, so the next update finds no difference and this hook
    // runs once for the toggle.
    onValueChanged();
    showValue();
}

void MenuCheckbox::onValueChanged() {}
