#pragma once
// What the settings screens (graphics, sound, controls) share for their value
// rows: rows six cells wide, captions left of the panel, and the two caption
// widths.

#include <cstdint>

class MenuItem;
class MenuScreenContext;

// Value rows are six cells (284 units) wide.
inline constexpr float kRowCells = 6.0f;
// Captions sit left of the panel, right-aligned.
inline constexpr std::int32_t kCaptionLeft = 2;
inline constexpr float kWideCaption = 312.0f;
inline constexpr float kNarrowCaption = 168.0f;

// Gives the row the caption of a text key (left of it, at most width wide),
// appends it to the screen and returns it.
template <class Row>
Row* addRow(MenuScreenContext& screen, Row* row, std::int32_t captionKey, float width = kWideCaption);

void captionAndAppend(MenuScreenContext& screen, MenuItem* row, std::int32_t captionKey, float width);

template <class Row>
Row* addRow(MenuScreenContext& screen, Row* row, std::int32_t captionKey, float width) {
    captionAndAppend(screen, row, captionKey, width);
    return row;
}
