// The game's TrueType font (a copy of PT Sans Narrow Bold), tarnwick's bitmap font pages
// with their charmaps, and the classic program's three glyph sets, rendered with FreeType.
#include "assets/FontSet.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "assets/Generators.h"
#include "assets/ImageFiles.h"

namespace assets {

namespace {

const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kDejaVuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// The classic program's tiny help and prompt lines are placed for glyphs about three pixels wide:
// an empty right-hand player slot's "press fire" starts 42 pixels from the edge.
const char* const kNarrow = "/usr/share/fonts/truetype/paratype/PTN57F.ttf";
constexpr int kDensity = 2;

// The menus, the credits and the classic game's prompts are laid out for a narrow display face:
// a normal-width bold runs the long lines off the screen. Code points it lacks (the arrows and
// the heart live on the bitmap pages; anything else) fall through to the system-font provider.
const char* const kGameFont = "/usr/share/fonts/truetype/paratype/PTN77F.ttf";
// Its licence, which must travel with the font.
const char* const kGameFontNotice = "/usr/share/doc/fonts-paratype/copyright";

class FreeTypeFace {
public:
    explicit FreeTypeFace(const std::string& file) {
        if (FT_Init_FreeType(&m_library))
            throw std::runtime_error("FreeType cannot start");
        if (FT_New_Face(m_library, file.c_str(), 0, &m_face))
            throw std::runtime_error("cannot open font " + file);
    }
    ~FreeTypeFace() {
        FT_Done_Face(m_face);
        FT_Done_FreeType(m_library);
    }
    FreeTypeFace(const FreeTypeFace&) = delete;
    FreeTypeFace& operator=(const FreeTypeFace&) = delete;

    // Renders code point `c` at `px` pixels; the face's glyph slot holds the bitmap.
    FT_GlyphSlot render(uint32_t c, int px, bool mono) {
        FT_Set_Pixel_Sizes(m_face, 0, FT_UInt(px));
        FT_UInt index = FT_Get_Char_Index(m_face, c);
        if (!index)
            throw std::runtime_error("the font lacks code point " + std::to_string(c));
        FT_Int32 flags = FT_LOAD_RENDER | (mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_LIGHT);
        if (FT_Load_Glyph(m_face, index, flags))
            throw std::runtime_error("cannot render code point " + std::to_string(c));
        return m_face->glyph;
    }

private:
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
};

double coverage(const FT_Bitmap& bm, int x, int y) {
    if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
        return (bm.buffer[y * bm.pitch + x / 8] >> (7 - x % 8)) & 1 ? 1.0 : 0.0;
    return bm.buffer[y * bm.pitch + x] / 255.0;
}

// The symbol a page glyph shows, centred in a white cell of `cellPx`.
Image pageGlyph(FreeTypeFace& face, uint32_t symbol, int cellPx) {
    int px = cellPx;
    FT_GlyphSlot slot = face.render(symbol, px, false);
    int margin = std::max(1, cellPx / 16);
    double fit = std::min(double(cellPx - 2 * margin) / std::max(1u, slot->bitmap.width),
                          double(cellPx - 2 * margin) / std::max(1u, slot->bitmap.rows));
    px = std::max(4, int(std::floor(px * std::min(fit, 1.6))));
    slot = face.render(symbol, px, false);
    while ((int(slot->bitmap.width) > cellPx - 2 * margin || int(slot->bitmap.rows) > cellPx - 2 * margin) && px > 4)
        slot = face.render(symbol, --px, false);
    Image cell(cellPx, cellPx);
    const FT_Bitmap& bm = slot->bitmap;
    int ox = (cellPx - int(bm.width)) / 2, oy = (cellPx - int(bm.rows)) / 2;
    for (int y = 0; y < int(bm.rows); ++y) {
        for (int x = 0; x < int(bm.width); ++x) {
            uint8_t* p = cell.pixel(ox + x, oy + y);
            p[0] = p[1] = p[2] = 255;
            p[3] = uint8_t(std::lround(coverage(bm, x, y) * 255));
        }
    }
    return cell;
}

} // namespace

const std::vector<FontPage>& fontPages() {
    static const std::vector<FontPage> pages = {{"gfx/font/font-tiny-0to31-1.tga", 8},
                                                {"gfx/font/font-small-0to31-1.tga", 12},
                                                {"gfx/font/font-medium-0to31-1.tga", 16},
                                                {"gfx/font/font-large-0to31-1.tga", 30}};
    return pages;
}

const std::vector<uint32_t>& pageCodePoints() {
    static const std::vector<uint32_t> codes = {3, 4, 5, 6, 13};
    return codes;
}

Atlas renderFontPage(const FontPage& page) {
    // Arrow keys left, right, up, down and the life heart, drawn with the font's own symbols.
    static const uint32_t symbols[] = {0x2190, 0x2192, 0x2191, 0x2193, 0x2665};
    FreeTypeFace face(kDejaVuBold);
    int cellPx = page.glyphUnits * kDensity;
    Atlas atlas(5);
    for (uint32_t symbol : symbols)
        atlas.add(pageGlyph(face, symbol, cellPx), cellPx / 2, -cellPx / 2); // bottom-left on the pen
    return atlas;
}

const std::vector<ClassicFont>& classicFonts() {
    static const std::vector<ClassicFont> fonts = {{"gfx/alphabet", kDejaVuBold, 28, 32, 26, false},
                                                   {"gfx/alphabet-s", kDejaVu, 13, 16, 12, false},
                                                   {"gfx/font3x7", kNarrow, 8, 8, 7, true}};
    return fonts;
}

std::vector<Image> renderClassicFont(const ClassicFont& font) {
    FreeTypeFace face(font.face);
    std::vector<Image> glyphs;
    for (uint32_t c = 33; c <= 126; ++c) {
        FT_GlyphSlot slot = face.render(c, font.pixelSize, font.mono);
        int advance = std::max(1, int((slot->advance.x + 32) >> 6));
        Image glyph(advance, font.cellHeight);
        const FT_Bitmap& bm = slot->bitmap;
        for (int y = 0; y < int(bm.rows); ++y) {
            int gy = font.baseline - slot->bitmap_top + y;
            if (gy < 0 || gy >= font.cellHeight)
                continue;
            for (int x = 0; x < int(bm.width); ++x) {
                int gx = slot->bitmap_left + x;
                if (gx < 0 || gx >= advance)
                    continue;
                double a = coverage(bm, x, y);
                uint8_t* p = glyph.pixel(gx, gy);
                if (font.pixelSize >= 20) { // white to gold from top to bottom
                    double t = double(gy) / font.cellHeight;
                    p[0] = 255;
                    p[1] = uint8_t(255 - 70 * t);
                    p[2] = uint8_t(235 - 190 * t);
                } else if (font.mono) {
                    p[0] = p[1] = p[2] = 208;
                } else {
                    p[0] = p[1] = p[2] = 255;
                }
                p[3] = uint8_t(std::lround(a * 255));
            }
        }
        glyphs.push_back(glyph.flattenOverBlack());
    }
    return glyphs;
}

void generateFonts(const Output& out) {
    std::filesystem::path ttf = out.dataPath("gfx/font/HATTEN-VN1.ttf");
    std::filesystem::create_directories(ttf.parent_path());
    std::filesystem::copy_file(kGameFont, ttf, std::filesystem::copy_options::overwrite_existing);
    if (!std::filesystem::exists(kGameFontNotice))
        throw std::runtime_error(std::string("the game font's licence is missing: ") + kGameFontNotice);
    std::filesystem::create_directories(out.programPath(""));
    std::filesystem::copy_file(kGameFontNotice, out.programPath("HATTEN-VN1.ttf-copyright.txt"),
                               std::filesystem::copy_options::overwrite_existing);

    for (const FontPage& page : fontPages()) {
        Atlas atlas = renderFontPage(page);
        atlas.write(out.dataPath(page.file));
        std::vector<uint8_t> charmap;
        putU32(charmap, 1);
        putU32(charmap, uint32_t(pageCodePoints().size()));
        for (uint32_t c : pageCodePoints())
            putU32(charmap, c);
        writeFile(out.dataPath(page.file + ".charmap"), charmap);
    }
    for (const ClassicFont& font : classicFonts()) {
        std::vector<Image> glyphs = renderClassicFont(font);
        for (size_t i = 0; i < glyphs.size(); ++i)
            writeBmp(out.classicPath(font.prefix + "_" + std::to_string(33 + i) + ".bmp"), glyphs[i]);
    }
}

} // namespace assets
