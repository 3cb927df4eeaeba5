#pragma once
// All atlas frames of one texture as classic surfaces, in frame order. The
// frames start unlinked (each repeats itself); link() chains them into an
// animation that ends, holds its last frame or loops.

#include <cstdint>
#include <vector>

#include "engine/core/VekBase.h"

class Surface;
class Texture;

class SurfaceChain : public VekBase {
public:
    explicit SurfaceChain(Texture* texture);
    ~SurfaceChain() override;

    // Fatal for an index outside the chain.
    Surface* getSurf(std::int32_t index) const;
    // Frames start .. count - 2 lead to the one after them; the last frame then
    // ends the animation (mode 0), holds (1) or loops back to start (2).
    void link(std::int32_t mode, std::int32_t start);
    void setCollisionScale(double scale);

    std::int32_t count = 0;
    std::vector<Surface*> frames;
};
