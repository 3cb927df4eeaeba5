#pragma once
// One entry of the graphics service's display lists: a full-screen video mode
// (width, height and its named aspect ratio) or a monitor's desktop rectangle
// (left, top, bottom, right in the four fields).

#include <cstdint>

#include "engine/core/IntRect.h"
#include "engine/core/VString.h"
#include "engine/core/VekBase.h"

class ScreenSize : public VekBase {
public:
    // A video mode with the aspect ratio named after the common shapes.
    ScreenSize(std::int32_t w, std::int32_t h);
    // A monitor's desktop rectangle.
    explicit ScreenSize(const IntRect& monitorRect);

    using VekBase::describe;

    // "1024x768 (4:3)", or "2560x1080" when the shape has no name.
    VString describe() const;
    IntRect rect() const { return IntRect(width, height, aspectY, aspectX); }

    // Video mode: width, height, aspectX, aspectY. Monitor: left, top,
    // bottom, right.
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t aspectX = 0;
    std::int32_t aspectY = 0;
};
