#pragma once
// A stand-in for the game object until the game itself is built: it starts
// what every game object starts (the class records), has no screens (its
// context manager is null, so the window stays empty until it is closed) and
// honours the "-crash" test switch. The real game object replaces it.

#include "engine/core/VString.h"

class Context;

class PlaceholderGame {
public:
    PlaceholderGame() = default;
    PlaceholderGame(const PlaceholderGame&) = delete;
    PlaceholderGame& operator=(const PlaceholderGame&) = delete;
    virtual ~PlaceholderGame();

    // The start-up routine, on the main thread right after construction:
    // every class record exists and is numbered before anything uses one.
    void initialise();

    // The game's screens; none here.
    Context* contextManager = nullptr;
    // A web page to open once the program has shut down; none here.
    VString exitWebAddress;
};
