/*
 * Records the frame widths in insets; the caller sets up the grid itself.
 */
#include "engine/render/gui/MenuPanelSkin.h"

MenuPanelSkin::MenuPanelSkin(std::int32_t left, std::int32_t top, std::int32_t bottom, std::int32_t right)
    : insets{left, top, bottom, right} {}

MenuPanelSkin::~MenuPanelSkin() = default;
