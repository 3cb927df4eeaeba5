#pragma once
// The classic game's 256 directions: 0 up, 64 right, 128 down, 192 left
// (clockwise on the screen, y down). The tables hold each direction's unit
// vector; the game controller fills them when it is created.

#include <cstdint>

extern double dirX[256];
extern double dirY[256];

// Fills both tables with the game's own constants (not pi/2 and 2 pi).
void fillDirectionTables();
// The direction index of a vector, 0..255; matches the tables within one step.
std::int32_t directionOf(double dx, double dy);
// The frame of a 32-frame rotation chain for a direction: (direction + 4) / 8,
// rounded towards zero and wrapped into 0..31.
std::int32_t directionFrame(std::int32_t direction);
