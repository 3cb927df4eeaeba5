#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "classic/engine/VekBase.h"

namespace classic {

class Surface;

// The numbered frames of one animation ("<prefix>_<i>.bmp" from 0 until the
// first missing number), owned and linked into a playing order.
class SurfaceChain : public VekBase {
public:
    SurfaceChain(DisplayContext* display, const std::string& prefix);
    ~SurfaceChain() override;

    Surface* getSurf(int index);
    // Links frames start..start+n-1 in order; the last then ends (mode 0), holds
    // (mode 1) or loops back to start (mode 2). n = -1 takes every frame.
    void link(int mode, int start, int n);
    void setHotSpot(int anchor);
    void setCollisionScale(double scale);

    std::vector<Surface*> surfaces;
    std::int32_t count = 0;
};

} // namespace classic
