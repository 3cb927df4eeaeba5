#pragma once
// How the game's 640 x 480 design screen is shown: the user's settings (the
// first nine fields) and what is computed from them (back-buffer size, the
// window's client rectangle and where the game image lies in it).

#include <cstdint>

#include "engine/core/IntRect.h"
#include "engine/core/VString.h"

class Presentation {
public:
    static constexpr std::int32_t kWindowed = 0;
    static constexpr std::int32_t kBorderless = 1;
    static constexpr std::int32_t kFullscreen = 2;

    // The text of the "Desired: " and "Pending: " log lines.
    VString describe() const;

    std::int32_t screenMode = -1;
    std::int32_t fullscreen_videoModeWidth = -1;
    std::int32_t fullscreen_videoModeHeight = -1;
    std::int32_t borderless_whichMonitor = -1;
    float borderless_qualityA = -1.0f;
    float windowed_windowSizeA = -1.0f;
    std::uint8_t bUseVSync = 0;
    std::uint8_t bBilinearFilter = 0;
    std::uint8_t bAllowLetterbox = 0;

    std::int32_t backBufferSize[2] = {0, 0};
    // Client rectangle in desktop pixels.
    IntRect windowRect;
    // The game image, in window pixels from the client area's top-left corner.
    IntRect viewport;
    // viewport height / width.
    float viewportAspect = 0.0f;
};
