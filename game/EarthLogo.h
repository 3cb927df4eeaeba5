#pragma once
// The Earth with its puppet chickens around it. The puppets are its children,
// placed in the Earth's space and kept sorted far to near, so that those
// behind the globe are drawn before it and the rest after.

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
