#pragma once
// The game's global object as tarnwick makes it: the classic assets, the
// "-crash" test switch and the start-up self-test of the engine's utilities.

#include "game/GameBase.h"

class MMOGlobal : public GameBase {
public:
    MMOGlobal();
    ~MMOGlobal() override;

    void onStartup() override;
    // The classic assets, then the crash test when "-crash" was given.
    void createGameContexts() override;
    // Checks text, number-formatting, parsing and random-number utilities on
    // fixed inputs; a failed check ends the program naming its line.
    void selfTest() override;

    // Every check of the self-test: a check that does not hold ends the
    // program with an assertion naming the source MMOGlobal and the line.
    static void selfTestCheck(bool holds, int line);
};
