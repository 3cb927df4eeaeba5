#pragma once

namespace classic {

class VekInput;

// Both players' keys as DirectInput codes, player 1 on the left-hand keys and player 2 on the
// right. Every action has a main and an alternate key; either one triggers it. Bit 7 of a key's
// byte means held; a press is a key held now but not at the previous poll.
class PlayerKeys {
public:
    enum Action { left, right, up, down, fire, missile, actionCount };

    // The two keys of an action; 0 (no key) where a player has no alternate.
    static const int codes[actionCount][2][2];

    static bool held(const VekInput* input, int player, Action action);
    static bool wentDown(const VekInput* input, int player, Action action);
};

} // namespace classic
