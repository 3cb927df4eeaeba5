/*
 * Holds the part of addRow that does not depend on the row's type, so the header can do with
 * forward declarations.
 */
#include "game/menu/SettingsRows.h"

#include "engine/core/Vek.h"
#include "engine/render/gui/MenuItem.h"
#include "engine/render/gui/MenuScreenContext.h"
#include "engine/text/TextTable.h"

void captionAndAppend(MenuScreenContext& screen, MenuItem* row, std::int32_t captionKey, float width) {
    row->addCaption(vek->textTable->text(captionKey), kCaptionLeft, width);
    screen.addChild(row);
}
