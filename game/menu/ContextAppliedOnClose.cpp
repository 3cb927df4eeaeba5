/*
 * Runs the base class's deactivation first, and applies the settings only when the closing
 * argument is nonzero.
 */
#include "game/menu/ContextAppliedOnClose.h"

#include "game/GameBase.h"

ContextAppliedOnClose::ContextAppliedOnClose() = default;

ContextAppliedOnClose::~ContextAppliedOnClose() = default;

void ContextAppliedOnClose::onDeactivate(std::uint8_t closing) {
    MenuScreenContext::onDeactivate(closing);
    if (closing != 0)
        game->applySettings();
}
