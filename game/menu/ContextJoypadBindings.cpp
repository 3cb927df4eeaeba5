/*
 * Edits one player's joypad index and three bindings directly in the profile, and on closing
 * compares both players' indices so that they end up different. The player number, fixed at
 * construction, selects the array element behind each row and tells which player has to give way.
 */
#include "game/menu/ContextJoypadBindings.h"

#include "engine/core/Vek.h"
#include "engine/platform/VekInput.h"
#include "engine/text/TextKeys.h"
#include "engine/text/TextTable.h"
#include "game/GameBase.h"
#include "game/menu/ContextMain.h"
#include "game/menu/MenuEnum.h"
#include "game/menu/MenuKeyBinding.h"
#include "game/menu/MenuScreenParts.h"
#include "game/menu/SettingsRows.h"

namespace {

constexpr float kSelectorCells = 8.0f;
constexpr float kCaptionWidth = 264.0f;

} // namespace

// Every value but 0 becomes 1, so that 1 - player is always the other player's index.
ContextJoypadBindings::ContextJoypadBindings(std::int32_t p) : player(p == 0 ? 0 : 1) {
    setUpMenuScreen(*this);
    const VekInput& input = *vek->input;
    // Filled before the selector is built, which is given the address of this vector as its
    // labels.
    joystickNames.assign(std::begin(input.joystickName), std::end(input.joystickName));
    TextTable& texts = *vek->textTable;
    PlayerProfile& profile = game->profile;
    const auto r = float(menuRowOffset());
    addScreenTitle(*this,
                   texts.text(player == 0 ? TextKey::DEVICE_CUSTOMIZE_PLAYER1 : TextKey::DEVICE_CUSTOMIZE_PLAYER2));
    pJoystickSelector = addRow(*this,
                               new MenuEnum(0.0f, r + 120.0f, 0.0f, &profile.joystickIndex[player], 0, kJoypads - 1,
                                            1, kSelectorCells, 0, &joystickNames),
                               TextKey::DEVICE_JOYPAD, kCaptionWidth);
    const struct {
        float y;
        std::int32_t caption;
        std::int32_t* field;
    } rows[] = {
        {r + 24.0f, TextKey::CONTROLSFIRE, &profile.joyFire[player]},
        {r - 24.0f, TextKey::CONTROLSMISSILE, &profile.joyMissile[player]},
        {r - 168.0f, TextKey::CONTROLSINGAMEMENU, &profile.joyMenu[player]},
    };
    for (const auto& row : rows)
        addChild(new MenuKeyBinding(0.0f, row.y, 0.0f, texts.text(row.caption), row.field, kCaptionWidth));
    addBackButton(*this);
}

ContextJoypadBindings::~ContextJoypadBindings() = default;

void ContextJoypadBindings::onDeactivate(std::uint8_t closing) {
    MenuScreenContext::onDeactivate(closing);
    std::int32_t* index = game->profile.joystickIndex;
    if (closing != 0 && index[0] == index[1]) {
        std::int32_t& other = index[1 - player];
        // One step is enough with two players. If both had joypad 1, the other player gets 2; if
        // both had 3, the remainder wraps to 0.
        other = (other + 1) % kJoypads;
    }
}
