#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// Readers for the generated files, written from the byte layouts the programs expect,
// so the tests check the files and not the generator's own code.
namespace assettest {

std::filesystem::path programDir();
std::filesystem::path dataDir();     // tarnwick's loose tree
std::filesystem::path classicDir();  // the classic files before packing

std::vector<uint8_t> readFile(const std::filesystem::path& path);
uint32_t u32(const std::vector<uint8_t>& b, size_t at);
uint16_t u16(const std::vector<uint8_t>& b, size_t at);

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba; // top row first
    const uint8_t* at(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

// Throws std::runtime_error with the reason when the file breaks a reader rule.
Picture readTga(const std::filesystem::path& path);
Picture readBmp(const std::filesystem::path& path);
Picture readBmpBytes(const std::vector<uint8_t>& bytes);
Picture readJpeg(const std::filesystem::path& path, int* components);

using IniFile = std::vector<std::pair<std::string, std::map<std::string, std::string>>>;
IniFile readIni(const std::filesystem::path& path);

struct Skin {
    int left, top, width, height, adjustX, adjustY;
};
// Skins of an image as the engine reads them: the .ini's `Skin k` sections, or the whole picture.
std::vector<Skin> readSkins(const std::filesystem::path& image, const Picture& picture);

struct Wav {
    int channels = 0, rate = 0, blockAlign = 0, bits = 0;
    std::vector<int16_t> samples;
};
Wav readWav(const std::filesystem::path& path);
Wav readWavBytes(const std::vector<uint8_t>& bytes);

struct Decoded {
    int channels = 0;
    long rate = 0;
    long frames = 0; // as reported by the stream's last granule position
    std::vector<float> samples;
};
Decoded decodeOgg(const std::filesystem::path& path);

uint32_t djb2(const std::string& name);

// How far the last frame of a loop is from continuing into the first, relative to the
// typical step between neighbouring frames (1 is an ordinary step).
double loopSeamRatio(const std::vector<float>& interleaved, int channels);

} // namespace assettest
