#pragma once
// A flat button that shows only a short text in the tiny font and is sized to
// it (the main menu's Legal and Credits links). It is built at the origin;
// its owner places it by the panel width and reads bActivated.

#include "engine/render/gui/MenuItem.h"

class MenuButtonText : public MenuItem {
public:
    static constexpr std::int32_t kHeight = 24;

    MenuButtonText(VString caption, std::int32_t maximumWidth);
    ~MenuButtonText() override;

    // The panel width for a text this wide: text + 5 rounded down to an even
    // number, at most maximumWidth.
    static std::int32_t panelWidthFor(std::int32_t textWidth, std::int32_t maximumWidth);

    TextLabel* label = nullptr; // owned by contentLayer
};
