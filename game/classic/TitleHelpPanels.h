#pragma once
// The three control summaries at the bottom of the title screen: player 1's
// controls on the left, player 2's on the right and the in-game menu keys in
// the middle, each bound key or button's name in a highlighted key box.

#include <cstdint>

#include "engine/core/VString.h"

namespace TitleHelpPanels {

// The panel texts (0 player 1, 1 player 2, 2 the menu keys) from the current
// bindings, the input names and the text table.
VString panelText(std::int32_t panel);
// Builds the three paragraphs afresh and draws them at the play field's
// bottom edge, in the current context's engine coordinates.
void draw();

}  // namespace TitleHelpPanels
