#pragma once
// Shortcuts of the game objects to the running game: its controller, wave
// controller and layers, the players' scores and adding objects to a layer.

#include <cstdint>

#include "game/classic/ClassicGameState.h"
#include "game/classic/GameController.h"

class WaveController;

inline GameController& gameController() { return *classicGame().gameController; }
inline WaveController& waveController() { return *gameController().waveController; }
// Appends an object as the last member of a layer.
inline void addTo(VekListOwner& layer, VekBase* object) { layer.appendChild(object); }
// Points go to a player only while that player is present.
void addScore(std::int32_t playerIndex, std::int32_t points);
// Index of the current ten-wave system, counting from 0.
std::int32_t currentSystem();
