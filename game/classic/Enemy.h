#pragma once
// Anything the players shoot at: a sprite with hit points that may wait a
// number of frames before it takes part (neither drawn nor moved nor hit
// meanwhile). Enemies are children of the wave controller.

#include <cstdint>

#include "game/classic/Sprite.h"

class Enemy : public Sprite {
public:
    explicit Enemy(std::int32_t delay) : delay(delay) {}

    // Damage from player playerIndex: bullets 1, missiles 50, a touch 100.
    virtual void hit(std::int32_t playerIndex, std::int32_t damage) {}
    // Player playerIndex's fighter collided with this enemy.
    virtual void touchPlayer(std::int32_t playerIndex) {}

    std::int32_t hitPoints = 0;
    std::int32_t delay = 0;
};
