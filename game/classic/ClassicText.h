#pragma once
// Text of the classic game at a play-field position (640 x 480, y down).

#include <cstdint>

#include "engine/core/VString.h"

class ResourceHandle;

// flags: the font's alignment flags (1 left, 2 centre, 4 right; 8 top,
// 16 middle, 32 bottom); colour: a colour word 0xAABBGGRR.
void drawClassicText(ResourceHandle* font, std::int32_t flags, std::uint32_t colour, double x, double y,
                     const VString& text);
