#pragma once
#include <filesystem>
#include <string>

#include "assets/Synth.h"

namespace assets {

// Ogg Vorbis (VBR quality 0.5) at 44100 Hz; `samples` interleaved when stereo.
void writeOgg(const std::filesystem::path& path, const synth::Buffer& samples, int channels, const std::string& title);
// 16-bit PCM WAV with the canonical 44-byte header; `samples` interleaved when stereo.
void writeWav(const std::filesystem::path& path, const synth::Buffer& samples, int channels, int rate);

} // namespace assets
