/*
 * Both pointers start null and must be set before classicGame() or classicProfile() dereferences
 * them.
 */
#include "game/classic/ClassicGameState.h"

ClassicGameState* classicGameState = nullptr;
ClassicProfile* classicProfileState = nullptr;
