#pragma once

#include "classic/engine/VekBase.h"

#include <string>
#include <vector>

namespace classic {

class Surface;

// A bitmap font whose glyphs are single pictures, one file per character code 33 to 127 (the prefix,
// "_", the code in decimal, ".bmp"), blitted like sprites with black transparent. Layout works on
// bytes: a blank advances by spaceWidth, a glyph by its width plus spacing, anything else (control
// codes, codes from 128 on, codes without a glyph) is skipped without advancing.
class SpriteFont : public VekBase {
public:
    static constexpr int firstCode = 33;
    static constexpr int lastCode = 127;
    static constexpr int glyphCount = lastCode - firstCode + 1;  // 95
    // Alignments of draw: centred on x, ending at x; any other value starts at x.
    static constexpr int alignCentre = 6;
    static constexpr int alignRight = 2;

    // Where one glyph of a laid-out text goes.
    struct Placement {
        int code;
        int x;
    };

    // A font without glyphs; addGlyph fills it.
    explicit SpriteFont(DisplayContext* display);
    // Loads every glyph file of the prefix that the file manager has; missing ones are no error.
    SpriteFont(DisplayContext* display, const std::string& prefix);
    // Deletes every glyph surface.
    ~SpriteFont() override;

    static std::string glyphFileName(const std::string& prefix, int code);

    // Registers the loaded glyph of `code` (owned from now on; deleted at once for a code outside
    // 33..127) with its size; finishLoading then sets the averages and the blank's advance from every
    // glyph registered.
    void addGlyph(int code, Surface* surface, int width, int height);
    void finishLoading();

    bool hasGlyph(int code) const;
    int textWidth(const std::string& text) const;
    // The x at which the text starts for an alignment: centring subtracts half the width (truncated
    // towards zero), right alignment the whole width.
    int alignedX(int x, const std::string& text, int align) const;
    // The glyphs of the text and their left edges, in text order.
    std::vector<Placement> layout(int x, const std::string& text, int align) const;
    // Blits the text onto dest with the top of the glyphs at y (black is transparent).
    void draw(Surface& dest, int x, int y, const std::string& text, int align) const;

    Surface* glyphs[glyphCount] = {};
    int spacing = 1;
    int spaceWidth = 10;
    int avgWidth = 0;
    int avgHeight = 0;

private:
    // Advance of one byte; false for a byte that is skipped.
    bool advanceOf(unsigned char byte, int& advance) const;
    void deleteGlyphs();

    int widths[glyphCount] = {};
    int heights[glyphCount] = {};
    bool present[glyphCount] = {};
    long long widthSum = 0;
    long long heightSum = 0;
    int loadedCount = 0;
};

}  // namespace classic
