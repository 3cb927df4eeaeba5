#pragma once
// The control queries of the classic game: a player's bound keys, joystick
// directions and buttons, and the mouse buttons of player 1. A query that
// finds its event leaves it unclaimed for every other reader.

#include <cstdint>

namespace PlayerControls {

// Player i's joystick direction code (k: 0 up, 1 down, 2 left, 3 right);
// 0, which matches no input, for a joystick index outside 0..3.
std::int32_t joystickDirection(std::int32_t i, std::int32_t k);
// The input code is held / went down in this frame.
bool codeHeld(std::int32_t code);
bool codeWentDown(std::int32_t code);
// The mouse button went down in this frame.
bool mouseWentDown(std::int32_t button);

bool leftHeld(std::int32_t i);
bool rightHeld(std::int32_t i);
// Fire key or joystick button, or (allowMouse) the mouse fire button went down.
bool firePressed(std::int32_t i, bool allowMouse);
// Missile key or joystick button, or (allowMouse) the mouse missile button went down.
bool missilePressed(std::int32_t i, bool allowMouse);

}  // namespace PlayerControls
