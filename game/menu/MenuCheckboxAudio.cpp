/*
 * The byte is toggled first, so applySettings runs with the new value in place.
 */
#include "game/menu/MenuCheckboxAudio.h"

#include "game/GameBase.h"

void MenuCheckboxAudio::activate() {
    MenuCheckbox::activate();
    game->applySettings();
}
