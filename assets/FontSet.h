#pragma once
#include <string>
#include <vector>

#include "assets/Atlas.h"
#include "assets/Image.h"

namespace assets {

// A bitmap font page of tarnwick: the five control-range glyphs (arrow keys and heart).
struct FontPage {
    std::string file;   // e.g. gfx/font/font-tiny-0to31-1.tga
    int glyphUnits;     // cell size in units
};
const std::vector<FontPage>& fontPages();
// The code points of the page's skins, in skin order.
const std::vector<uint32_t>& pageCodePoints();
Atlas renderFontPage(const FontPage& page);

// One of the classic program's glyph sets: a picture per code 33..126.
struct ClassicFont {
    std::string prefix; // e.g. gfx/alphabet
    const char* face;
    int pixelSize;
    int cellHeight;
    int baseline;
    bool mono;
};
const std::vector<ClassicFont>& classicFonts();
std::vector<Image> renderClassicFont(const ClassicFont& font);

} // namespace assets
