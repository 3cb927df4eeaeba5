#pragma once

#include <cstdint>

#include "classic/game/Enemy.h"
#include "classic/game/PingPong.h"

namespace classic {

// The giant chicken of the last wave of a system: flies its path of five waypoints round and
// round, turning a tenth of the way a frame, lays eggs, sheds feathers when hit and bursts into
// legs, smoke and a blast when it dies.
class Boss : public Enemy {
public:
    struct Waypoint {
        int x, y;
    };
    static const Waypoint paths[5][5];

    Boss(DisplayContext* display, int path);

    void process() override;
    void hit(int playerIndex, int damage) override;
    void touchPlayer(int playerIndex) override;

    double posX;
    double posY;
    std::int32_t path;
    std::int32_t heading = 128;
    std::int32_t waypoint = 0;
    PingPong flap;

private:
    void steer();
    void layEgg();
    void die(int playerIndex);
};

} // namespace classic
