#pragma once
// A square box bound to a boolean held elsewhere (mostly a profile field): a
// check mark and a filled panel while it is true, an outline while it is
// false. Activating the box toggles the value in place; a value changed by
// other code shows within a frame. It never applies or saves anything.

#include <cstdint>

#include "engine/core/VString.h"
#include "engine/render/gui/MenuItem.h"

class Renderable;

class MenuCheckbox : public MenuItem {
public:
    static constexpr std::int32_t kSize = 44;
    static constexpr std::int32_t kBorder = 3;
    // The panel stays at least this opaque.
    static constexpr std::uint8_t kMinimumAlpha = 32;

    // pbValue must outlive the box. Caption place and width go to addCaption
    // (a width that is not positive: no limit).
    MenuCheckbox(float x, float y, float z, const VString& caption, std::uint8_t* pbValue, std::int32_t captionPlace,
                 float captionWidth);
    ~MenuCheckbox() override;

    // The item's update, then a value changed elsewhere is shown.
    void update(double time, double dt) override;
    // Click sound, then the value toggles and is shown.
    void activate() override;
    // Called after every change of the value; nothing here.
    virtual void onValueChanged();

    std::uint8_t* pbValue = nullptr; // not owned
    Renderable* pCheckMark = nullptr; // owned by contentLayer
    std::uint8_t bShownValue = 0;

private:
    void showValue();
};
