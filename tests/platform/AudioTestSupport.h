#pragma once

// Sound data shared by the audio service and audio resource tests.

#include <algorithm>
#include <cstdint>
#include <vector>

namespace audiotest {

// 16-bit mono WAV at 8000 Hz whose every sample is half scale.
inline std::vector<std::uint8_t> halfScaleWav(int frames) {
    std::vector<std::uint8_t> f(44 + std::size_t(frames) * 2);
    auto put = [&](std::size_t at, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) f[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
    };
    std::copy_n("RIFF", 4, f.begin());
    put(4, std::uint32_t(36 + frames * 2), 4);
    std::copy_n("WAVEfmt ", 8, f.begin() + 8);
    put(16, 16, 4);
    put(20, 1, 2);
    put(22, 1, 2);
    put(24, 8000, 4);
    put(28, 16000, 4);
    put(32, 2, 2);
    put(34, 16, 2);
    std::copy_n("data", 4, f.begin() + 36);
    put(40, std::uint32_t(frames * 2), 4);
    for (int i = 0; i < frames; ++i) put(44 + std::size_t(i) * 2, 0x4000, 2);
    return f;
}

} // namespace audiotest
