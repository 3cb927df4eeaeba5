#pragma once

#include <cstdint>

#include "classic/engine/Sprite.h"
#include "classic/game/PingPong.h"

namespace classic {

class VekDX;

// One player's fighter on the line at y 400: slides with inertia and banking, fires volleys that
// widen with the weapon level, launches missiles, collects gift boxes and chicken legs, and loses a
// fighter to enemies and eggs. It keeps the player's lives, missiles, weapon level and score and
// draws them in the player's corner.
class Player : public Sprite {
public:
    Player(DisplayContext* display, int index);

    void process() override;
    // A fighter is lost.
    void die();
    void drawHud();

    std::int32_t index;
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

private:
    void steer();
    void fireVolley();
    void launchMissile();
    void useCheatKeys();
    void applyFriction();
    void drawExhaustAndShield();
    void collide();
    bool collideEnemies();
    bool collideEggs();
    bool collideBonuses();
    bool collideLegs();
    // A sprite drawn once for this frame (exhaust, shield).
    void drawOnce(Surface* frame, int atX, int atY);
};

} // namespace classic
