#pragma once
// A number row for the profile's 0..23 scale (volumes, sizes,
// sensitivities). Instead of digits the value box shows notches, as many lit
// as the value's share of the range; pressing the box and dragging sets the
// value from where the pointer is along it.

#include <cstdint>

#include "game/menu/MenuEnumNumber.h"

class PointerTracker;

class MenuEnumBar : public MenuEnumNumber {
public:
    static constexpr std::int32_t kMinimum = 0;
    static constexpr std::int32_t kMaximum = 23;
    // Notches stand this far apart.
    static constexpr std::int32_t kNotchPitch = 8;

    MenuEnumBar(float x, float y, float z, std::int32_t* piValue, float cellWidth);
    ~MenuEnumBar() override;

    // The row's update, then the drag, then the notches' colour.
    void update(double time, double dt) override;
    // Lights the first round(notchCount x share) notches.
    void refreshLabel() override;

    // The value for a pointer at local x on a box of width s.
    std::int32_t valueAt(float localX, float s) const;
    // Notch k (0-based from the left).
    Renderable* notch(std::int32_t k) const;

    std::int32_t notchCount = 0;

private:
    void followDrag();
    PointerTracker* firstTracker() const;
};
