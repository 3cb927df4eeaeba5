#pragma once
// What the option and information screens share: their settings (deleted
// when closed, the starfield behind), the title, the link buttons, the
// confirmed reset buttons, the Back button and the polling of an item's
// activated flag. Positions are menu units (origin at the centre, y up); r is
// the menu row offset.

#include <cstdint>

#include "engine/core/VString.h"

class Context;
class MenuButton;
class MenuItem;
class MenuScreenContext;
class TextLabel;

// Link buttons are 284 x 44; the title sits at (0, r + 192), Back at
// (-270, r + 216).
inline constexpr std::int32_t kLinkButtonWidth = 284;
inline constexpr std::int32_t kLinkButtonHeight = 44;

// Deleted when closed, the game's menu backdrop behind, no foreground.
void setUpMenuScreen(MenuScreenContext& screen);
// The screen's title in the large font, centred at (0, r + 192).
TextLabel* addScreenTitle(MenuScreenContext& screen, const VString& text);
// A 284 x 44 button in the small font with the caption (and the icon, when
// named) side by side, appended to the screen.
MenuButton* addLinkButton(MenuScreenContext& screen, float x, float y, const VString& caption,
                          const char32_t* iconName = nullptr);
// Makes the button ask "Are you sure?" in a pop-up owned by the screen: Yes
// (the reset icon) activates it, Cancel (the cross) only closes the pop-up.
void askBeforeActivating(MenuButton& button, Context& screen);
// The Back button at (-270, r + 216); created after every other child.
void addBackButton(MenuScreenContext& screen);
// Reads and clears an item's activated flag.
bool takeActivation(MenuItem* item);
