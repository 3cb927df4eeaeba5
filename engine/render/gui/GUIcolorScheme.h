#pragma once
// The one colour scheme of the menu widgets. setGUIcolors derives it from the
// game's colour record and then tells every engine object (event kind 13), so
// that widgets built earlier copy their colours again. Main thread only.

#include <cstdint>

#include "engine/core/VColor.h"

struct GUIcolorSet;

struct GUIcolorScheme {
    static constexpr int kSlotCount = 13;
    // The event kind that announces new colours; it carries no data.
    static constexpr std::uint32_t kColorsChangedEvent = 13;

    VColor baseDark;
    VColor base;
    VColor baseDarkFaded;
    VColor accent;
    VColor panel;
    VColor content;
    VColor disabledPanel;
    VColor disabledContent;
    VColor flashPanel;
    VColor flashContent;
    VColor pale;
    VColor caption;
    VColor captionAlt;

    // The slot that the game's screens name by number (0 baseDark, 2
    // baseDarkFaded, 4 accent, 5 panel, 6 content, 7 disabledPanel, 8
    // disabledContent, 13 pale, 14 caption, 15 captionAlt); null for any
    // other number.
    VColor* slotByNumber(std::int32_t number);
};
static_assert(sizeof(GUIcolorScheme) == 4 * GUIcolorScheme::kSlotCount, "thirteen colours");

// All zero until the first setGUIcolors.
extern GUIcolorScheme GUIcolors;

// Computes the scheme from the record's base colour, style mode and alpha
// step; forceWhite (the player profile's flag) makes content and accent
// white. Then sends event kind 13 to every engine object under the object-list
// lock.
void setGUIcolors(const GUIcolorSet& record, bool forceWhite);
