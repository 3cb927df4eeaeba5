#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "assets/Image.h"

namespace assets {

// Writes the classic opening-animation format: a 12-byte header, then commands; frames
// are run-length deltas of 15-bit pixels against the picture already shown.
class UanEncoder {
public:
    UanEncoder(int width, int height, int frameDelayMs);

    void loadSound(const std::string& archivePath); // command 3
    void playSound(int index, bool loop);           // command 4
    void frame(const Image& picture);               // command 1 (only changed pixels)
    void wait(int ms);                              // command 2
    std::vector<uint8_t> finish();                  // command 0

    static uint16_t toWord(const uint8_t* rgba);
    // Frame data encoding the change from `before` to `after` (both width x height words).
    static std::vector<uint8_t> encodeDelta(const std::vector<uint16_t>& before, const std::vector<uint16_t>& after,
                                            int width, int height);

private:
    int m_width, m_height;
    std::vector<uint16_t> m_shown;
    std::vector<uint8_t> m_out;
};

} // namespace assets
