#include "classic/game/Direction.h"

#include <cmath>

namespace classic {

double dirX[256];
double dirY[256];

// The game's own rounded constants for a quarter and a whole turn; the tables and directionOf must
// agree with each other, not with exact π.
namespace {
constexpr double quarterTurn = 1.5705;
constexpr double wholeTurn = 6.282;
constexpr double halfTurn = 3.141;
}  // namespace

void fillDirectionTables() {
    for (int i = 0; i < 256; ++i) {
        double a = quarterTurn - i * wholeTurn * 0.00390625;
        dirX[i] = std::cos(a);
        dirY[i] = -std::sin(a);
    }
}

int directionOf(double dx, double dy) {
    if (std::fabs(dx) < 0.05) return dy < 0 ? 0 : 128;
    double a = std::atan(-dy / dx);
    if (dx < 0) a += halfTurn;
    int d = int(std::trunc((quarterTurn - a) * 256 / wholeTurn));
    if (d < 0) d += 256;
    if (d > 255) d -= 256;
    return d;
}

}  // namespace classic
