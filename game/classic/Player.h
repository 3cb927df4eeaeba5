#pragma once
// A player's fighter along the bottom of the play field. Movement has inertia
// and banking; each fire press shoots a volley that gets wider with the weapon
// level; it also launches missiles and shows exhaust and shield. It picks up
// gift boxes and legs and is killed by eggs and enemies. It holds that player's
// lives, missiles, weapon level and score, drawn by its HUD in the player's
// top corner. Player 1 may steer with the mouse.

#include <cstdint>

#include "game/classic/PingPong.h"
#include "game/classic/Sprite.h"

class Player : public Sprite {
public:
    explicit Player(std::int32_t index);

    void process() override;
    // A fighter is lost: explosion, a remark, one life less, half the weapon
    // level, 50 frames frozen and then 50 shielded, gliding up from below.
    void die();
    void drawHud();

    // How far a fighter at speed v slides to a stop, friction removing 1 a frame.
    static std::int32_t brakingDistance(std::int32_t v);

    std::int32_t index = 0;
    std::int32_t targetX = 320;
    std::int32_t targetY = 400;
    std::int32_t vx = 0;
    std::int32_t bank = 4;
    PingPong shieldAnim;
    std::int32_t freeze = 0;
    std::int32_t shield = 50;
    std::int32_t lives = 3;
    std::int32_t weaponLevel = 0;
    std::int32_t missiles = 0;
    std::int32_t legs = 0;
    std::int32_t shownScore = 0;
    std::int32_t score = 0;
    std::uint8_t fireHeld = 0;
    std::uint8_t mouseControl = 0;

private:
    void switchMouseControl();
    void steerByMouse();
    void steerByKeys();
    void fire();
    void fireVolley();
    void launchMissile();
    void cheatKeys();
    void applyFriction();
    void drawExhaust();
    void drawShield();
    void warpFlames();
    void collideEnemies();
    void collideEggs();
    void collideBonuses();
    void collideLegs();
};
