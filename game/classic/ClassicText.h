#pragma once
// Text of the classic game at a play-field position (640 x 480, y down).

#include <cstdint>

#include "engine/core/VString.h"

class ResourceHandle;

// flags: font alignment bits, horizontal 1/2/4 = left/centre/right and
// vertical 8/16/32 = top/middle/bottom. colour: 0xAABBGGRR.
void drawClassicText(ResourceHandle* font, std::int32_t flags, std::uint32_t colour, double x, double y,
                     const VString& text);
