#pragma once

#include <cstdint>

namespace classic {

// A locked view of 16-bit pixels: the row start of line y is pixels + y * pitchBytes / 2.
struct PixelLock {
    uint16_t* pixels = nullptr;
    int pitchBytes = 0;
    int width = 0;
    int height = 0;
};

// What the animation player needs of a surface: lock its whole area for writing and unlock it.
// The display's back buffer provides it; a lock that is still busy drawing is retried by the
// provider, so false means the lock failed for good and this frame is lost.
class PixelTarget {
public:
    virtual ~PixelTarget() = default;
    virtual bool lockPixels(PixelLock& lock) = 0;
    virtual void unlockPixels() = 0;
};

}  // namespace classic
