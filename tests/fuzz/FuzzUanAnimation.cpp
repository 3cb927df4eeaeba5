// Plays arbitrary bytes as a ".uan" animation script into a small 16-bit
// surface, with sounds that do nothing. A damaged script must end in the
// animator's fatal error (an exception here), never in a write outside the
// surface or the frame buffer, a read outside the script, or a crash.

#include <cstdint>
#include <exception>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "classic/engine/Animator.h"

namespace {

class Surface : public classic::PixelTarget {
public:
    bool lockPixels(classic::PixelLock& lock) override {
        lock = {pixels.data(), kWidth * 2, kWidth, kHeight};
        return true;
    }
    void unlockPixels() override {}

    static constexpr int kWidth = 64;
    static constexpr int kHeight = 48;
    std::vector<std::uint16_t> pixels = std::vector<std::uint16_t>(kWidth * kHeight);
};

class SilentSound : public classic::AnimationSound {
public:
    bool hasBuffer() const override { return true; }
    void stop() override {}
    void rewind() override {}
    void play(bool) override {}
};

class Display : public classic::AnimatorHost {
public:
    explicit Display(std::string script) : script(std::move(script)) {}
    classic::PixelTarget& backBuffer() override { return surface; }
    std::unique_ptr<std::istream> openFile(const std::string&) override {
        return std::make_unique<std::istringstream>(script);
    }
    bool pixelFormat565() const override { return true; }
    bool soundEnabled() const override { return true; }
    void waitSkippable(int) override {}
    std::unique_ptr<classic::AnimationSound> loadSound(const std::string&) override {
        return std::make_unique<SilentSound>();
    }
    void fatalError(const std::string&, const std::string&, int) override {}

    std::string script;
    Surface surface;
};

// Far more commands than any real script, so a looping script still ends.
constexpr int kMaxSteps = 4096;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20))
        return 0;
    Display display(std::string(reinterpret_cast<const char*>(data), size));
    try {
        classic::Animator animator(display, "fuzz.uan");
        for (int step = 0; step < kMaxSteps && !animator.done; ++step)
            animator.process();
    } catch (const std::runtime_error&) {
    }
    return 0;
}
