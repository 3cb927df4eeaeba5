/*
 * Gives surface tests a display without a real screen, plus the files to load into it. A test
 * writes pictures with writeBmp into a ScratchDir and passes their paths to surfaces built on a
 * TestDisplay. Log lines collect in a public list, and a fatal error unwinds to the test as a
 * FatalError.
 */
#pragma once
// A display for the surface and sprite tests: DirectDraw stand-in surfaces,
// a disk-mode file manager over a scratch folder, and fatal errors as exceptions.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "classic/engine/DisplayContext.h"
#include "classic/engine/Surface.h"
#include "classic/engine/VekFileManager.h"
#include "host/ddraw/DirectDraw.h"

namespace classic::testing {

// what() holds just the message; the place and the code travel beside it so that tests can compare
// them separately.
struct FatalError : std::runtime_error {
    FatalError(std::string where, const std::string& text, int code)
        : std::runtime_error(text), where(std::move(where)), code(code) {}
    std::string where;
    int code;
};

class TestDisplay : public DisplayContext {
public:
    // The surfaces receive this display while it is still being built, so size, mode and dd_ must
    // be set first. The front comes before the back because in full screen the back buffer belongs
    // to its flip chain.
    TestDisplay(int w = 64, int h = 48, bool full = true) : w_(w), h_(h), full_(full) {
        host::DirectDrawCreate(nullptr, &dd_, nullptr, w, h);
        front_ = new Surface(this);
        front_->createAsFront();
        back_ = new Surface(this);
        back_->createAsBack();
    }
    ~TestDisplay() override {
        // The surfaces go before the DirectDraw object they were created from.
        delete back_;
        delete front_;
        delete dd_;
    }
    void fatalError(const std::string& where, const std::string& text, int code) override {
        // Throwing keeps control from returning to the code that reported the error; a constructor
        // that fails this way leaves no object to destroy.
        throw FatalError(where, text, code);
    }
    void log(const std::string& line) override { lines.push_back(line); }
    host::DirectDraw* directDraw() override { return dd_; }
    VekFileManager& fileManager() override { return files_; }
    Surface* frontSurface() override { return front_; }
    Surface* backSurface() override { return back_; }
    void* window() override { return nullptr; }
    int displayWidth() const override { return w_; }
    int displayHeight() const override { return h_; }
    bool fullScreen() const override { return full_; }
    int scrollX() const override { return scrollX_; }
    int scrollY() const override { return scrollY_; }
    int debugLevel() const override { return debug_; }

    std::vector<std::string> lines;
    int scrollX_ = 0, scrollY_ = 0, debug_ = 0;

private:
    int w_, h_;
    bool full_;
    host::DirectDraw* dd_ = nullptr;
    VekFileManager files_;
    Surface* front_ = nullptr;
    Surface* back_ = nullptr;
};

// Writes a 24-bit bottom-up BMP whose pixel (x, y) is colour(x, y) (0x00BBGGRR).
template <class Colour>
inline void writeBmp(const std::filesystem::path& path, int w, int h, Colour colour) {
    // Rows are padded to a multiple of 4 bytes: 10 pixels take 30 bytes, stored as 32.
    const int stride = (w * 3 + 3) / 4 * 4;
    const std::uint32_t size = 54 + static_cast<std::uint32_t>(stride * h);
    // The zero fill also supplies the row padding and the header fields not set below, such as no
    // compression.
    std::vector<std::uint8_t> d(size, 0);
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            d[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    d[0] = 'B';
    d[1] = 'M';
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(w));
    put32(22, static_cast<std::uint32_t>(h));
    d[26] = 1;
    d[28] = 24;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t c = colour(x, y);
            // The file starts with the bottom row: with h = 3, y = 0 goes to the third stride.
            const std::size_t at = 54 + static_cast<std::size_t>(stride * (h - 1 - y) + x * 3);
            // Stored as blue, green, red: 0x201818 becomes 0x20, 0x18, 0x18.
            d[at] = static_cast<std::uint8_t>(c >> 16);
            d[at + 1] = static_cast<std::uint8_t>(c >> 8);
            d[at + 2] = static_cast<std::uint8_t>(c);
        }
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(d.data()), size);
}

// A scratch folder removed after the test.
struct ScratchDir {
    ScratchDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps parallel runs apart. Two of these in one test would share a folder,
        // and the first destroyed would empty it for both.
        path = std::filesystem::temp_directory_path() /
               ("classic-gfx-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                std::to_string(::getpid()));
        std::filesystem::create_directories(path);
    }
    ~ScratchDir() { std::filesystem::remove_all(path); }
    std::string operator/(const std::string& name) const { return (path / name).string(); }
    std::filesystem::path path;
};

} // namespace classic::testing
