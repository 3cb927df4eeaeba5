/*
 * Builds the animation as a growing byte stream of little commands, appended in the order in which
 * the methods are called. A frame is reduced to 15-bit words and compared with the picture last
 * shown, and only the differences are stored. The shown picture is therefore state shared by all
 * frames, and their order matters. finish has to come last, because it appends the closing
 * command.
 */
#include "assets/UanEncoder.h"

#include <stdexcept>

#include "assets/Output.h"

namespace assets {

namespace {
// Unchanged pixels shorter than this stay inside a run: cheaper than a new skip + count.
constexpr int kJoinGap = 3;
// Line feeds are stored as 0x10000 minus the step, from 0xFFFF down to 0x8001, so they can't
// collide with this mark.
constexpr uint16_t kEndOfFrame = 0x8000;
constexpr int kMaxLineStep = 0x7FFF;
} // namespace

// The shown picture starts as all zero words, which is black, so black pixels of the first frame
// count as unchanged.
UanEncoder::UanEncoder(int width, int height, int frameDelayMs)
    : m_width(width), m_height(height), m_shown(size_t(width) * height, 0) {
    putU32(m_out, uint32_t(width));
    putU32(m_out, uint32_t(height));
    putU32(m_out, uint32_t(frameDelayMs));
}

void UanEncoder::loadSound(const std::string& archivePath) {
    // The field is 256 bytes, so a limit of 255 leaves at least one terminating zero.
    if (archivePath.size() > 255)
        throw std::runtime_error("sound path too long for the animation: " + archivePath);
    putU32(m_out, 3);
    std::string field = archivePath;
    field.resize(256, '\0');
    putBytes(m_out, field);
}

void UanEncoder::playSound(int index, bool loop) {
    putU32(m_out, 4);
    putU32(m_out, uint32_t(index));
    putU32(m_out, loop ? 1 : 0);
}

void UanEncoder::wait(int ms) {
    putU32(m_out, 2);
    putU32(m_out, uint32_t(ms));
}

// Keeps the top five bits of each colour and ignores alpha: 255, 128, 0 becomes 31, 16, 0, or
// 0x7E00. The top bit stays clear.
uint16_t UanEncoder::toWord(const uint8_t* rgba) {
    return uint16_t(((rgba[0] >> 3) << 10) | ((rgba[1] >> 3) << 5) | (rgba[2] >> 3));
}

std::vector<uint8_t> UanEncoder::encodeDelta(const std::vector<uint16_t>& before, const std::vector<uint16_t>& after,
                                             int width, int height) {
    std::vector<uint8_t> data;
    int cursorRow = 0;
    for (int y = 0; y < height; ++y) {
        const uint16_t* was = &before[size_t(y) * width];
        const uint16_t* now = &after[size_t(y) * width];
        int cursorX = 0;
        int x = 0;
        while (x < width) {
            if (was[x] == now[x]) {
                ++x;
                continue;
            }
            // A run: extend over changes, joining gaps of a few unchanged pixels.
            int end = x + 1, lastChange = x;
            // With changes at 2 and 5 the distance is 3 and one run covers both; with changes at 2
            // and 6 the run ends at 2.
            while (end < width && end - lastChange <= kJoinGap) {
                if (was[end] != now[end])
                    lastChange = end;
                ++end;
            }
            end = lastChange + 1;
            // Rows without changes write nothing; their feeds are made up here before the next
            // run. From row 2 to row 5 the word is 0xFFFD.
            while (y > cursorRow) { // line feeds first, in steps the word can hold
                int step = std::min(y - cursorRow, kMaxLineStep);
                putU16(data, uint32_t(0x10000 - step));
                cursorRow += step;
                cursorX = 0;
            }
            putU16(data, uint32_t(x - cursorX));
            putU16(data, uint32_t(end - x));
            for (int i = x; i < end; ++i)
                putU16(data, now[i]);
            cursorX = end;
            x = end;
        }
    }
    putU16(data, kEndOfFrame);
    return data;
}

void UanEncoder::frame(const Image& picture) {
    if (picture.width() != m_width || picture.height() != m_height)
        throw std::runtime_error("animation frame of the wrong size");
    std::vector<uint16_t> next(m_shown.size());
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
            next[size_t(y) * m_width + x] = toWord(picture.pixel(x, y));
    std::vector<uint8_t> data = encodeDelta(m_shown, next, m_width, m_height);
    size_t limit = 2 * (size_t(m_width + 1) * (m_height + 1) + 4 * size_t(m_height));
    if (data.size() >= limit)
        throw std::runtime_error("animation frame too large for the player");
    putU32(m_out, 1);
    putU32(m_out, uint32_t(data.size()));
    m_out.insert(m_out.end(), data.begin(), data.end());
    // Replaced only after the size check, so a rejected frame leaves both the stream and the shown
    // picture as they were.
    m_shown = std::move(next);
}

std::vector<uint8_t> UanEncoder::finish() {
    putU32(m_out, 0);
    return m_out;
}

} // namespace assets
