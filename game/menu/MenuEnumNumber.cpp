/*
 * Edits an integer in place through two arrow buttons. On each update the row first hands its
 * hidden and disabled state to its parts, then the item's update runs, then the arrows' presses
 * are taken and applied, and last the label is rebuilt from the value. Subclasses replace
 * refreshLabel to show something else and can hook onValueChanged. bChanged is only raised here;
 * whoever reads it must clear it.
 */
#include "game/menu/MenuEnumNumber.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/core/Vek.h"
#include "engine/render/font/FontQuad2.h"
#include "engine/render/font/TextLabel.h"
#include "engine/render/gui/GUIcolorScheme.h"
#include "engine/render/gui/GuiResources.h"
#include "engine/render/gui/MenuBox.h"
#include "engine/render/gui/MenuButton.h"
#include "engine/text/TextKeys.h"
#include "engine/text/TextTable.h"

namespace {

constexpr std::int32_t kNumberFilledPanel = 1;
constexpr std::int32_t kNoBorder = 0;
constexpr std::int32_t kIconAlone = MenuButton::kIconAboveCaption;

VColor withAlpha(VColor colour, std::uint8_t alpha) {
    colour.a = alpha;
    return colour;
}

// Takes the arrow's press of this frame.
bool takeActivation(MenuButton* arrow) {
    // Clearing the flag makes one press count as one step; left set, it would step again on every
    // update.
    const bool pressed = arrow->bActivated != 0;
    arrow->bActivated = 0;
    return pressed;
}

} // namespace

// For six cells the row is 284 wide and the box 188. The arrows are centred at (3 - 0.5) * 48 =
// 120 on either side, so a 44-wide arrow spans 98 to 142: it ends at the row's edge and leaves 4
// units to the box.
std::int32_t MenuEnumNumber::rowWidth(float cells) { return std::int32_t(cells * float(kCell) - 4.0f); }

std::int32_t MenuEnumNumber::boxWidth(float cells) { return std::int32_t((cells - 2.0f) * float(kCell) - 4.0f); }

float MenuEnumNumber::arrowOffset(float cells) { return float((double(cells) * 0.5 - 0.5) * double(kCell)); }

MenuEnumNumber::MenuEnumNumber(float x, float y, float z, std::int32_t* value, std::int32_t minimum,
                               std::int32_t maximum, std::int32_t stepSize, float cells)
    : MenuItem(x, y, z), piValue(value), minValue(minimum), maxValue(maximum), step(stepSize), cellWidth(cells) {
    setPanel(rowWidth(cells), kRowHeight, kNumberFilledPanel, kNoBorder);
    bPassive = 1;
    selectable = 0;
    const std::int32_t box = boxWidth(cells);
    pValueBox = new MenuBox(kNoBorder, box, kRowHeight);
    addChild(pValueBox);
    pArrowLeft = makeArrow(-arrowOffset(cells), U"ui-icons32x32:5");
    pArrowRight = makeArrow(arrowOffset(cells), U"ui-icons32x32:6");
    // Added after the value box, because children are drawn in order and the text must lie over
    // the box.
    pValueLabel = new TextLabel(0.0f, 0.0f, 0.0f, requiredFont(U"fontMedium"), kWhite,
                                FontQuad2::kCentre | FontQuad2::kMiddle, VString());
    pValueLabel->maxWidth = box; // a longer text is squeezed horizontally
    pValueLabel->bKeepAspect = 0;
    pValueLabel->bDirty = 1;
    addChild(pValueLabel);
    updateTransform();
}

MenuEnumNumber::~MenuEnumNumber() = default;

MenuButton* MenuEnumNumber::makeArrow(float x, const char32_t* icon) {
    auto* arrow = new MenuButton(x, 0.0f, 0.0f);
    arrow->setContent(kArrowSize, kArrowSize, VString(), requiredSkin(icon), kIconAlone);
    arrow->panel = GUIcolors.baseDarkFaded;
    arrow->content = GUIcolors.accent;
    addChild(arrow);
    return arrow;
}

void MenuEnumNumber::update(double time, double dt) {
    for (Renderable* part : {static_cast<Renderable*>(pValueLabel), static_cast<Renderable*>(pArrowRight),
                             static_cast<Renderable*>(pArrowLeft), static_cast<Renderable*>(pValueBox)})
        part->hidden = hidden;
    // An arrow is off at its limit and beyond it. With a stored 30 in a range of 0..23 the right
    // arrow is off, while the left one walks the value down to 29 with step 1.
    pArrowLeft->bDisabled = bDisabled != 0 || *piValue <= minValue ? 1 : 0;
    pArrowRight->bDisabled = bDisabled != 0 || *piValue >= maxValue ? 1 : 0;
    pValueLabel->color = bDisabled != 0 ? GUIcolors.disabledPanel : GUIcolors.captionAlt;
    pValueBox->color = withAlpha(bDisabled != 0 ? GUIcolors.disabledPanel : GUIcolors.baseDarkFaded, kBoxAlpha);
    // This must run before applyArrows, since the arrows are updated with it and may be activated
    // there.
    MenuItem::update(time, dt);
    applyArrows();
    refreshLabel();
}

void MenuEnumNumber::applyArrows() {
    // The step is cut at the limit: from 3 with step 5 and minimum 0 the value becomes 0, not -2.
    if (takeActivation(pArrowLeft)) {
        *piValue = std::max(*piValue - step, minValue);
        bChanged = 1;
        onValueChanged();
    }
    if (takeActivation(pArrowRight)) {
        *piValue = std::min(*piValue + step, maxValue);
        bChanged = 1;
        onValueChanged();
    }
}

void MenuEnumNumber::draw() {
    MenuItem::draw(); // passive: its panel is only tested, its layers drawn
    VekBase::draw();
}

void MenuEnumNumber::updateTransform() {
    // The row's own matrix must be current before it is copied to the children as their parent.
    MenuItem::updateTransform();
    for (ChildIterator it(this, 0); it.next();) {
        if (auto* child = dynamic_cast<Renderable*>(it.current)) {
            child->parentMatrix = worldMatrix;
            child->updateTransform();
        }
    }
}

void MenuEnumNumber::onValueChanged() {}

void MenuEnumNumber::showText(const VString& text) { pValueLabel->setText(text); }

void MenuEnumNumber::refreshLabel() {
    const VString separators = vek->textTable != nullptr ? vek->textTable->text(TextKey::THOUSANDSEPARATOR) : U",";
    const VString digits = vek->textTable != nullptr ? vek->textTable->text(TextKey::NUMERICDIGITS) : VString();
    // A digit table that is not ten characters long is not used.
    const char32_t* table = digits.size() == 10 ? digits.c_str() : nullptr;
    // Without a text table, or with an empty separator text, a comma is used; of a longer text
    // only the first character counts. table points into digits, which must live until the number
    // is formatted.
    const char32_t separator = separators.empty() ? U',' : separators[0];
    showText(format(U"^", FormatterIntThousands(std::int64_t(*piValue), separator, table)));
}
