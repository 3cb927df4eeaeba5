#pragma once
// The giant chicken of the tenth wave: flies a loop of five waypoints (one
// of five paths), turning a tenth of the way per frame, lays eggs often, and
// takes many hits; each gives points and, its death, a feast of drops.

#include <cstdint>

#include "game/classic/Enemy.h"
#include "game/classic/PingPong.h"

class Boss : public Enemy {
public:
    explicit Boss(std::int32_t path);

    void process() override;
    void hit(std::int32_t playerIndex, std::int32_t damage) override;
    // The fighter dies; the boss is unharmed.
    void touchPlayer(std::int32_t playerIndex) override;

    // Each path's waypoints; the boss loops through them in order.
    static const std::int32_t kWaypoints[5][5][2];

    double posX = 0.0;
    double posY = 0.0;
    std::int32_t path = 0;
    std::int32_t heading = 128;
    std::int32_t waypoint = 0;
    PingPong flap;

private:
    void steer(double ex, double ey);
    void layEgg();
    void die(std::int32_t playerIndex);
};
