/*
 * Turns direction steps into vectors by table and vectors back into steps by arctangent.
 */
#include "game/classic/Directions.h"

#include <cmath>

double dirX[256];
double dirY[256];

void fillDirectionTables() {
    for (int i = 0; i < 256; ++i) {
        const double a = 1.5705 - i * 6.282 * 0.00390625;
        dirY[i] = -std::sin(a);
        dirX[i] = std::cos(a);
    }
}

std::int32_t directionOf(double dx, double dy) {
    // Keeps a zero dx out of the division below; a zero vector counts as down, 128.
    if (std::fabs(dx) < 0.05) {
        return dy < 0 ? 0 : 128;
    }
    double a = std::atan(-dy / dx);
    if (dx < 0) {
        a += 3.141;
    }
    // For (-1, 0) a is 3.141, which gives -64 and wraps to 192, left.
    auto d = static_cast<std::int32_t>((1.5705 - a) * 256 / 6.282);
    if (d < 0) {
        d += 256;
    }
    if (d > 255) {
        d -= 256;
    }
    return d;
}

std::int32_t directionFrame(std::int32_t direction) {
    // Direction 252 gives 256 / 8 = 32, which wraps to frame 0.
    std::int32_t g = (direction + 4) / 8;
    if (g < 0) {
        g += 32;
    }
    if (g >= 32) {
        g -= 32;
    }
    return g;
}
