#pragma once

namespace classic {

class VekInput;

// Both players' keys (DirectInput codes): player 1 always on the left keys, player 2 on the right
// ones; each action has a key and an alternate key, and either counts. A key is held while bit 7
// of its byte is set; it went down when it is held now and was not at the poll before.
class PlayerKeys {
public:
    enum Action { left, right, up, down, fire, missile, actionCount };

    // The two keys of an action; 0 (no key) where a player has no alternate.
    static const int codes[actionCount][2][2];

    static bool held(const VekInput* input, int player, Action action);
    static bool wentDown(const VekInput* input, int player, Action action);
};

} // namespace classic
