#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "classic/engine/AnimationSound.h"
#include "classic/engine/AnimatorHost.h"
#include "classic/engine/PixelTarget.h"

namespace classic {

// Plays a ".uan" script: a 12-byte header (width, height, frame delay) followed by commands. They
// paint run-length-encoded delta frames into the display's back buffer, pause, or load, play and
// stop sounds. One process() call runs through the next frame command inclusive; timing,
// presenting and skipping are left to the display.
class Animator {
public:
    static constexpr const char* noFile = "0";
    // Dimensions above this are refused: no real animation comes near, and the frame buffer
    // limit derived from them must stay far inside an i32.
    static constexpr int32_t maxDimension = 8192;

    // bufferWords 0 derives the frame buffer's capacity from the header.
    explicit Animator(AnimatorHost& display, const std::string& path = noFile, int bufferWords = 0);
    virtual ~Animator() = default;
    Animator(const Animator&) = delete;
    Animator& operator=(const Animator&) = delete;

    void open(const std::string& path);
    virtual void process();

    uint8_t done = 0;
    PixelTarget* target;
    int32_t x = 0;
    int32_t y = 0;
    int32_t frameDelay = 0;
    std::vector<std::unique_ptr<AnimationSound>> sounds;
    std::unique_ptr<std::istream> stream;
    std::vector<uint16_t> frameBuffer;  // grows to the largest frame met, never past bufferBytes
    size_t readPos = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t bufferBytes = 0;

private:
    [[noreturn]] void fail(const std::string& text, int code);
    int32_t readI32();
    void finish();
    void readFrame();
    void drawFrame(size_t words);
    void decode(const PixelLock& lock, size_t words);
    void loadSound();
    void playSound();
    void stopSound();
    AnimationSound* playableSound(int32_t index) const;

    AnimatorHost& display_;
    int bufferWords_;
    std::string path_;
};

}  // namespace classic
