#pragma once

namespace classic {

// The unit vectors of the 256 directions: 0 up, 64 right, 128 down, 192 left (clockwise on screen).
// Filled once while the assets load (fillDirectionTables); read by every game object.
extern double dirX[256];
extern double dirY[256];

void fillDirectionTables();

// The direction index 0..255 of the vector (dx, dy), y pointing down. A nearly vertical vector
// (|dx| < 0.05) is straight up or down.
int directionOf(double dx, double dy);

}  // namespace classic
