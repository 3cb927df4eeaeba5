#pragma once
// The game logo in two halves: each flashes in as a white silhouette that
// turns into the picture over a second (the second half 1.5 s after the
// first), both stay, then fade out in the last half second of displayTime.
// The halves are members drawn by the logo, not children.

#include "engine/render/Renderable.h"

class GameLogo : public Renderable {
public:
    // displayTime: whole life in seconds, fade-out included.
    explicit GameLogo(double displayTime);
    ~GameLogo() override;

    void update(double time, double dt) override;
    void draw() override;
    // Hands the logo's world transform to both parts.
    void updateTransform() override;

    Renderable partMain;
    Renderable partSecond;
    double displayTime = 0.0;
};
