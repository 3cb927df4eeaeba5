#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "assets/Image.h"

namespace assets {

// Packs the frames of one tarnwick image (stored at 2 px per unit) left to right, top to
// bottom, with a 2-unit transparent gutter and margin, keeping frames off the page seams
// of large textures, and writes the TGA and its `.ini` skin list.
class Atlas {
public:
    struct Frame {
        Image image;
        int adjustX = 0; // origin adjustment in px (anchor = frame centre - adjust)
        int adjustY = 0;
        int left = 0, top = 0; // placement, px
    };

    // `columns` frames per row; 0 packs as many as fit in 254 units. `pageSeams` false
    // packs densely (for pictures that are never textures, like the contact sheets).
    explicit Atlas(int columns = 0, bool pageSeams = true) : m_columns(columns), m_pageSeams(pageSeams) {}

    void add(Image frame, int adjustX = 0, int adjustY = 0);
    size_t size() const { return m_frames.size(); }

    // Lays the frames out and returns the packed, colour-bled picture.
    Image pack();
    const std::vector<Frame>& frames() const { return m_frames; }
    std::string iniText() const;

    // pack() + write `<path>` and, for several frames or any adjustment, `<path>.ini`.
    Image write(const std::filesystem::path& path);

private:
    bool layout(bool avoidSeams, int& width, int& height);

    int m_columns;
    bool m_pageSeams;
    std::vector<Frame> m_frames;
};

} // namespace assets
