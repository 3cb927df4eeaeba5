/*
 * Arranges the added frames into one picture, row by row, and lists their placements as numbered
 * ini sections. Frames gather through add; pack then runs layout, which stores left and top in
 * each frame, and blits from those positions. iniText reads the same stored positions, so it must
 * come after pack, an order that write follows.
 */
#include "assets/Atlas.h"

#include <algorithm>
#include <sstream>

#include "assets/ImageFiles.h"
#include "assets/Output.h"

namespace assets {

namespace {

constexpr int kGap = 4;           // 2 units of transparent pixels
constexpr int kSeam = 508;        // page seams every 254 units
constexpr int kPageLimit = 512;   // 256 units: larger textures are split into pages
constexpr int kRowLimit = 508;    // auto columns fill at most 254 units

int roundUp4(int v) { return (v + 3) & ~3; }

// Moves a span [pos, pos + len) past a seam it would cross, if it can fit between seams.
int avoidSeam(int pos, int len) {
    // A span over 500 px cannot fit between two seams with a gap at each side, so it stays put. A
    // span of 200 at 400 would cross 508 and moves to 512.
    if (len > kSeam - 2 * kGap)
        return pos;
    int seam = (pos / kSeam + 1) * kSeam;
    if (pos < seam && pos + len > seam)
        return seam + kGap;
    return pos;
}

} // namespace

void Atlas::add(Image frame, int adjustX, int adjustY) {
    Frame f;
    f.image = std::move(frame);
    f.adjustX = adjustX;
    f.adjustY = adjustY;
    m_frames.push_back(std::move(f));
}

bool Atlas::layout(bool avoidSeams, int& width, int& height) {
    int x = kGap, y = kGap, rowHeight = 0, inRow = 0;
    width = 0;
    for (Frame& f : m_frames) {
        int w = f.image.width(), h = f.image.height();
        // In automatic mode, inRow > 0 lets a frame wider than the limit still open a row instead
        // of closing an empty one.
        bool full = m_columns > 0 ? inRow == m_columns : (inRow > 0 && x + w + kGap > kRowLimit);
        if (full) {
            y += rowHeight + kGap;
            x = kGap;
            rowHeight = 0;
            inRow = 0;
        }
        if (avoidSeams) {
            x = avoidSeam(x, w);
            // The row is tested at its tallest height so far, so a later, taller frame can still
            // push the row past a seam.
            int moved = avoidSeam(y, std::max(rowHeight, h));
            if (moved != y) {
                // The whole row moves down; frames already placed in it follow.
                for (Frame& g : m_frames) {
                    if (&g == &f)
                        break;
                    // Tops grow from row to row, so an equal top marks a frame of the current row.
                    if (g.top == y)
                        g.top = moved;
                }
                y = moved;
            }
        }
        f.left = x;
        f.top = y;
        x += w + kGap;
        rowHeight = std::max(rowHeight, h);
        width = std::max(width, x);
        ++inRow;
    }
    height = roundUp4(y + rowHeight + kGap);
    width = roundUp4(width);
    return width > kPageLimit || height > kPageLimit;
}

Image Atlas::pack() {
    int width = 0, height = 0;
    if (m_frames.size() == 1) {
        m_frames[0].left = m_frames[0].top = 0;
        Image single = m_frames[0].image;
        single.bleedColours();
        return single;
    }
    // The dense layout is tried first; a result over 512 px in either direction is laid out again
    // around the seams, overwriting the placements.
    if (layout(false, width, height) && m_pageSeams)
        layout(true, width, height);
    Image atlas(width, height);
    for (const Frame& f : m_frames)
        atlas.blit(f.image, f.left, f.top);
    atlas.bleedColours();
    return atlas;
}

std::string Atlas::iniText() const {
    std::ostringstream s;
    for (size_t i = 0; i < m_frames.size(); ++i) {
        const Frame& f = m_frames[i];
        if (i)
            s << "\n";
        s << "[Skin " << i << "]\n";
        s << "height=" << f.image.height() << "\n";
        s << "left=" << f.left << "\n";
        if (f.adjustX)
            s << "origin_adjust_x=" << f.adjustX << "\n";
        if (f.adjustY)
            s << "origin_adjust_y=" << f.adjustY << "\n";
        s << "top=" << f.top << "\n";
        s << "width=" << f.image.width() << "\n";
    }
    return s.str();
}

Image Atlas::write(const std::filesystem::path& path) {
    Image packed = pack();
    writeTga(path, packed);
    bool adjusted = std::any_of(m_frames.begin(), m_frames.end(),
                                [](const Frame& f) { return f.adjustX || f.adjustY; });
    std::filesystem::path ini = path;
    ini += ".ini";
    // A lone unadjusted frame needs no list, and an ini already at this path is removed so that it
    // cannot misdescribe the new picture.
    if (m_frames.size() > 1 || adjusted)
        writeTextFile(ini, iniText());
    else
        std::filesystem::remove(ini);
    return packed;
}

} // namespace assets
