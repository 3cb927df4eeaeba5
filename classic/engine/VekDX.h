#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "classic/engine/AnimatorHost.h"
#include "classic/engine/DisplayContext.h"
#include "classic/engine/FrameTimer.h"
#include "classic/engine/PixelTarget.h"
#include "classic/engine/VekListOwner.h"
#include "host/ddraw/DDrawTypes.h"

namespace host {
class DirectDraw;
class TForm;
} // namespace host

namespace classic {

class Surface;
class VekFileManager;
class VekInput;
class VekSound;

// The display: DirectDraw on the form's window with a front and a back surface, the devices,
// the file manager, frame pacing and the one fatal-error routine of the program. Its children
// are processed once per frame and drawn onto the back buffer.
class VekDX : public VekListOwner, public DisplayContext, public AnimatorHost {
public:
    static constexpr int escapeKey = 1;
    // How long a wait for a key sleeps between two polls of the keyboard.
    static constexpr int keyWaitStepMs = 10;

    VekDX(host::TForm* form, std::uint8_t fullscreen, int width, int height, int bitsPerPixel,
          FrameTimer::Clock clock = {}, FrameTimer::Sleeper sleeper = {});
    ~VekDX() override;

    void setDisplayMode(int width, int height, int bitsPerPixel);
    void createSound();
    void createInput(int flags);

    void process() override;
    void frame();
    void setClipRect(const host::RECT* rect = nullptr);
    [[noreturn]] void fatal(const std::string& where, const std::string& text, int code);
    // Both end early on a new Escape press (the animation: on Escape held) and at once when the
    // program is asked to end.
    void waitSkippable(int ms) override;
    void playAnimation(const std::string& path, int x, int y);

    // The message fatalError shows: function, text, signed code and the code's description.
    static std::string errorText(const std::string& where, const std::string& text, int code);
    // The one-sentence description of a DirectX result code, "No description" when unknown.
    static std::string describe(int code);

    // DisplayContext
    void fatalError(const std::string& where, const std::string& text, int code) override;
    void log(const std::string& line) override;
    host::DirectDraw* directDraw() override { return dd; }
    VekFileManager& fileManager() override { return *files; }
    Surface* frontSurface() override { return front; }
    Surface* backSurface() override { return back; }
    void* window() override;
    int displayWidth() const override { return width; }
    int displayHeight() const override { return height; }
    bool fullScreen() const override { return fullscreen != 0; }
    int scrollX() const override { return scrollX_; }
    int scrollY() const override { return scrollY_; }
    int debugLevel() const override { return debugLevel_; }

    // AnimatorHost
    PixelTarget& backBuffer() override { return backTarget_; }
    std::unique_ptr<std::istream> openFile(const std::string& name) override;
    bool pixelFormat565() const override { return pixelFormat == 565; }
    bool soundEnabled() const override { return soundEnabled_ != 0; }
    std::unique_ptr<AnimationSound> loadSound(const std::string& name) override;

    host::TForm* form;
    host::DirectDraw* dd = nullptr;
    Surface* front = nullptr;
    Surface* back = nullptr;
    Surface* backdrop = nullptr;
    VekSound* sound = nullptr;
    VekInput* input = nullptr;
    VekFileManager* files = nullptr;
    std::uint8_t clearBack = 1;
    std::uint8_t soundEnabled_ = 1;
    std::uint8_t exiting = 0;
    std::int32_t debugLevel_ = 0;
    std::int32_t width;
    std::int32_t height;
    std::int32_t bitsPerPixel;
    std::int32_t scrollX_ = 0;
    std::int32_t scrollY_ = 0;
    std::uint8_t fullscreen;
    std::int32_t afterProcessMs = 0;
    std::int32_t atStartMs = 0;
    std::int32_t afterFlipMs = 0;
    std::int32_t frameCount = 0;
    std::int32_t frameDelta = 0;
    std::int32_t lastFrameStart = 0;
    std::int32_t now = 0;
    std::int32_t pixelFormat = 0;
    std::int32_t clipRect[4] = {0, 0, 0, 0};
    FrameTimer frameTimer;
    std::function<void(const std::string&)> logSink;
    // How a fatal error ends the program; the default ends the process with exit code -1.
    std::function<void(int exitCode)> terminate;
    // Gives the window back to the desktop (the normal cooperative level); tests make it fail.
    std::function<host::HRESULT()> restoreNormalMode;

private:
    // The back buffer as the animation player locks it.
    class BackTarget : public PixelTarget {
    public:
        explicit BackTarget(VekDX& display) : display_(display) {}
        bool lockPixels(PixelLock& lock) override;
        void unlockPixels() override;

    private:
        VekDX& display_;
    };

    void createDirectDraw();
    void createSurfaces();
    void readPixelFormat();
    void drawTimingBars();
    bool escapeNewlyPressed();
    bool escapeHeld();
    // A failure that must not end the program: the log and a line on standard error.
    void warn(const std::string& line);

    BackTarget backTarget_{*this};
};

} // namespace classic
