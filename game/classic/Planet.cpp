/*
 * Eases a planet towards its resting height by a tenth of the remaining gap each frame, from -100
 * to -70 for a rest at 200.
 */
#include "game/classic/Planet.h"

#include "game/classic/ClassicLayers.h"
#include "game/classic/WaveController.h"

Planet::Planet(std::int32_t x, std::int32_t restY) : Enemy(0), restY(restY) {
    this->x = x;
    y = -100;
    surface = classicGame().planetSurface;
}

void Planet::process() {
    y = restY * 0.1 + y * 0.9;
    Sprite::process();
    if (waveController().childCount == 1) {
        // The goal lies beyond 580 because easing only approaches it; a goal of 580 would never
        // trigger the deletion below.
        restY = 600;
    }
    if (y > 580) {
        pendingDelete = 1;
    }
}
