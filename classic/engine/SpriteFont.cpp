#include "classic/engine/SpriteFont.h"

#include "classic/engine/DisplayContext.h"
#include "classic/engine/Surface.h"
#include "classic/engine/VekFileManager.h"

#include <cmath>

namespace classic {

namespace {
constexpr int anchorTopLeft = 0;
}  // namespace

SpriteFont::SpriteFont(DisplayContext* owner) : VekBase(owner) {}

SpriteFont::SpriteFont(DisplayContext* owner, const std::string& prefix) : VekBase(owner) {
    try {
        for (int code = firstCode; code <= lastCode; ++code) {
            const std::string name = glyphFileName(prefix, code);
            if (!display->fileManager().fileExists(name)) continue;
            Surface* glyph = new Surface(display, name);
            addGlyph(code, glyph, glyph->width, glyph->height);
            // Text is placed by the top-left corner of its glyphs.
            glyph->setHotSpot(anchorTopLeft);
        }
    } catch (...) {
        // A fatal handler that returned: the glyphs loaded so far go with the font.
        deleteGlyphs();
        throw;
    }
    finishLoading();
}

SpriteFont::~SpriteFont() { deleteGlyphs(); }

void SpriteFont::deleteGlyphs() {
    for (Surface*& glyph : glyphs) {
        delete glyph;
        glyph = nullptr;
    }
}

std::string SpriteFont::glyphFileName(const std::string& prefix, int code) {
    return prefix + "_" + std::to_string(code) + ".bmp";
}

void SpriteFont::addGlyph(int code, Surface* surface, int width, int height) {
    if (code < firstCode || code > lastCode) {
        delete surface;  // only codes 33 to 127 have glyphs
        return;
    }
    const int i = code - firstCode;
    if (present[i]) {
        // A second glyph for one code replaces the first.
        delete glyphs[i];
        widthSum -= widths[i];
        heightSum -= heights[i];
        loadedCount -= 1;
    }
    glyphs[i] = surface;
    widths[i] = width;
    heights[i] = height;
    present[i] = true;
    widthSum += width;
    heightSum += height;
    loadedCount += 1;
}

void SpriteFont::finishLoading() {
    // A font without a single glyph has no averages; it keeps the blank's initial advance and draws
    // nothing but blanks.
    if (loadedCount == 0) return;
    avgHeight = int(heightSum / loadedCount);
    avgWidth = int(widthSum / loadedCount);
    spaceWidth = int(std::trunc(avgWidth * 0.75));
}

bool SpriteFont::hasGlyph(int code) const { return code >= firstCode && code <= lastCode && present[code - firstCode]; }

bool SpriteFont::advanceOf(unsigned char byte, int& advance) const {
    if (byte == ' ') {
        advance = spaceWidth;
        return true;
    }
    if (!hasGlyph(byte)) return false;
    advance = widths[byte - firstCode] + spacing;
    return true;
}

int SpriteFont::textWidth(const std::string& text) const {
    // The spacing after the last glyph is not part of the width.
    int width = -spacing;
    for (unsigned char byte : text) {
        int advance = 0;
        if (advanceOf(byte, advance)) width += advance;
    }
    return width;
}

int SpriteFont::alignedX(int x, const std::string& text, int align) const {
    if (align == alignCentre) return x - textWidth(text) / 2;
    if (align == alignRight) return x - textWidth(text);
    return x;
}

std::vector<SpriteFont::Placement> SpriteFont::layout(int x, const std::string& text, int align) const {
    std::vector<Placement> placements;
    x = alignedX(x, text, align);
    for (unsigned char byte : text) {
        int advance = 0;
        if (!advanceOf(byte, advance)) continue;
        if (byte != ' ') placements.push_back({byte, x});
        x += advance;
    }
    return placements;
}

void SpriteFont::draw(Surface& dest, int x, int y, const std::string& text, int align) const {
    for (const Placement& p : layout(x, text, align)) {
        if (Surface* glyph = glyphs[p.code - firstCode]) glyph->blitTo(dest, p.x, y, nullptr, nullptr, 1.0);
    }
}

}  // namespace classic
