#pragma once
// A font's glyph-table entry, filled in by whichever provider accepted the
// code point: its quad on a glyph page (the page owns it; null until the code
// point is rasterised) and its advance in output units.

#include <cstdint>

class Quad;

struct FontQuad2Glyph {
    Quad* skin = nullptr;
    std::int32_t advance = 0;
};
