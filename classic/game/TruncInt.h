#pragma once
// The game's positions and speeds are doubles; where the program stores them as whole
// pixels it drops the fraction toward zero, as a plain integer conversion does.

#include <cmath>

namespace classic {

inline int truncInt(double v) { return static_cast<int>(std::trunc(v)); }

} // namespace classic
