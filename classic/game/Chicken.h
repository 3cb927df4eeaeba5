#pragma once

#include <cstdint>

#include "classic/game/Enemy.h"
#include "classic/game/PingPong.h"

namespace classic {

// A chicken in one of six flight patterns: 1 formation, 2 ellipse, 3 sweep, 4 orbit, 5 and 6 dive.
// It eases half-way to its goal each frame on whole pixels, lays eggs now and then, and dies into a
// chicken leg, a smoke cloud and sometimes a gift box.
class Chicken : public Enemy {
public:
    Chicken(DisplayContext* display, int targetX, int targetY, int look, int mode, int delay);

    void process() override;
    void hit(int playerIndex, int damage) override;
    void touchPlayer(int playerIndex) override;

    std::int32_t targetX;
    std::int32_t targetY;
    std::int32_t prevX;
    std::int32_t prevY;
    std::int32_t angle1 = 0;
    std::int32_t angle2 = 0;
    std::int32_t radius = 0;
    std::int32_t mode;
    std::int32_t look;
    PingPong flap;

private:
    // Moves by the mode and gives the facing that an attacking chicken is drawn with.
    int move();
    void chooseFrame(int facing);
};

} // namespace classic
