#pragma once
// A row editing a signed integer stored elsewhere (usually a profile field),
// shown as left arrow, the number in a value box, right arrow. The arrows
// move the value by a step and stop at the minimum and maximum (it never
// wraps; a value that came from a file outside the range is shown as it is
// and walked back towards it). The row itself is passive and
// not a navigation target: only its arrows are. Every change raises bChanged
// for the owning screen, which decides when the value takes effect. The base
// of MenuEnum (a text per value) and MenuEnumBar (a row of notches).

#include <cstdint>

#include "engine/render/gui/MenuItem.h"

class MenuBox;
class MenuButton;
class TextLabel;

class MenuEnumNumber : public MenuItem {
public:
    static constexpr std::int32_t kCell = 48;
    static constexpr std::int32_t kRowHeight = 44;
    static constexpr std::int32_t kArrowSize = 44;
    // The value box's tint alpha.
    static constexpr std::uint8_t kBoxAlpha = 0x40;

    // piValue must outlive the row. cellWidth counts 48-unit cells; the option
    // screens use 6.
    MenuEnumNumber(float x, float y, float z, std::int32_t* piValue, std::int32_t minValue, std::int32_t maxValue,
                   std::int32_t step, float cellWidth);
    ~MenuEnumNumber() override;

    // Hidden and disabled states passed on, the item's update (the arrows with
    // it), the arrows' presses applied, the display refreshed.
    void update(double time, double dt) override;
    // The visibility test of its (undrawn) panel and its layers, then its
    // children in order.
    void draw() override;
    // Its own matrices, then every child gets them as its parent matrix.
    void updateTransform() override;

    // Called after every change of the value; nothing here.
    virtual void onValueChanged();
    // Rebuilds the value's display: here the number with thousands groups.
    virtual void refreshLabel();

    // The panel and value box widths for a row of cellWidth cells.
    static std::int32_t rowWidth(float cellWidth);
    static std::int32_t boxWidth(float cellWidth);
    // The arrows' distance from the row's centre.
    static float arrowOffset(float cellWidth);

    MenuButton* pArrowLeft = nullptr;  // child
    MenuButton* pArrowRight = nullptr; // child
    std::int32_t* piValue = nullptr;   // not owned
    std::int32_t minValue = 0;
    std::int32_t maxValue = 0;
    std::int32_t step = 1;
    float cellWidth = 6.0f;
    std::uint8_t bChanged = 0;
    MenuBox* pValueBox = nullptr;     // child
    TextLabel* pValueLabel = nullptr; // child

protected:
    // The label's text, replaced (and the label rebuilt) only when it differs.
    void showText(const VString& text);

private:
    MenuButton* makeArrow(float x, const char32_t* icon);
    void applyArrows();
};
