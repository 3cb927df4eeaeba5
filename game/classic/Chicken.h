#pragma once
// A chicken: eases half-way to a goal every frame, the goal moving by its
// flight pattern (1 formation, 2 ellipse, 3 sweep, 4 orbit, 5 and 6 dive),
// flaps, lays an egg now and then, and dies into a leg, smoke and points.

#include <cstdint>

#include "game/classic/Enemy.h"
#include "game/classic/PingPong.h"

class Chicken : public Enemy {
public:
    Chicken(std::int32_t targetX, std::int32_t targetY, std::int32_t look, std::int32_t mode, std::int32_t delay);

    void process() override;
    void hit(std::int32_t playerIndex, std::int32_t damage) override;
    // Dies by the touch, credited to the player, who dies too.
    void touchPlayer(std::int32_t playerIndex) override;

    std::int32_t targetX = 0;
    std::int32_t targetY = 0;
    std::int32_t prevX = 0;
    std::int32_t prevY = 0;
    std::int32_t angle1 = 0;
    std::int32_t angle2 = 0;
    std::int32_t radius = 0;
    std::int32_t mode = 1;
    std::int32_t look = 0;
    PingPong flap;

private:
    // Moves the goal by the mode and eases towards it; returns the facing of look 3.
    std::int32_t move();
    void showFrame(std::int32_t facing);
    void die(std::int32_t playerIndex);
};
