#pragma once
// The Earth, drawn between the puppet chickens behind it and those in front
// of it. Its children (the puppets) are kept sorted from the farthest to the
// nearest, and their positions are in the Earth's space.

#include "engine/render/Renderable.h"

class EarthLogo : public Renderable {
public:
    // Skin "logo-earth:0".
    EarthLogo();
    ~EarthLogo() override;

    // The children's updates, then the depth sort.
    void update(double time, double dt) override;
    // Children in list order, the Earth once before the first one in front.
    void draw() override;
    // Hands the Earth's world transform to every child.
    void updateTransform() override;

private:
    void sortByDepth();
};
