/*
 * Starts an enemy at (0, 0) without a picture, for subclasses to set.
 */
#include "classic/game/Enemy.h"

namespace classic {

Enemy::Enemy(DisplayContext* display, int delay) : Sprite(display, 0, 0, nullptr), delay(delay) {}

} // namespace classic
