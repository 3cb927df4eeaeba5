#pragma once
// One entry of a font's glyph table, filled by the first glyph provider that
// answers a code point: the glyph's quad on a glyph page (owned by that page,
// not by the entry; null while the code point has not been drawn) and how far
// the pen moves after the glyph, in output units.

#include <cstdint>

class Quad;

struct FontQuad2Glyph {
    Quad* skin = nullptr;
    std::int32_t advance = 0;
};
