#pragma once
#include <filesystem>

#include "assets/Image.h"

namespace assets {

// Uncompressed 32-bit TGA, bottom row first, straight alpha.
void writeTga(const std::filesystem::path& path, const Image& image);
// 24-bit bottom-up BMP; alpha is ignored (flatten first).
void writeBmp(const std::filesystem::path& path, const Image& image);
// Baseline 3-component JPEG, 4:4:4, quality 90; alpha is ignored.
void writeJpeg(const std::filesystem::path& path, const Image& image);
// PNG through cairo (contact sheets).
void writePng(const std::filesystem::path& path, const Image& image);

} // namespace assets
