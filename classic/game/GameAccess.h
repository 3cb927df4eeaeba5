#pragma once

#include "classic/TForm1.h"

namespace classic {

class GameController;
class VekDX;
class VekBase;
class VekInput;
class VekListOwner;
class WaveController;

// The game classes reach the form, the display and the running game through the form's global
// pointer, as every object of the program does. These helpers keep that in one place and return
// null where a piece does not exist yet (no game, no wave).
inline TForm1& form() { return *Form1; }
inline VekDX* gameDisplay() { return Form1 != nullptr ? Form1->display : nullptr; }
inline GameController* game() { return Form1 != nullptr ? Form1->gameController : nullptr; }
WaveController* currentWave();
// The display's keyboard and joystick state, null without a display.
const VekInput* gameInput();
// The display's frame number, 0 without a display.
int frameNumber();
// Whether the detail switch is on (on without a game).
bool highDetailOn();
// Appends an object to one of the game controller's layers; without a game it is deleted.
void addTo(VekListOwner* GameController::*layer, VekBase* object);
// Adds points to a player who is still in the game.
void givePoints(int playerIndex, int points);
// The system number of the current wave, 0 without one.
int currentSystem();

} // namespace classic
