#pragma once

#include <istream>
#include <memory>
#include <string>

#include "classic/engine/AnimationSound.h"
#include "classic/engine/PixelTarget.h"

namespace classic {

// The display as the animation player sees it: its back buffer, its file manager, pixel format,
// sound switch, skippable wait, sound loading and fatal-error routine.
class AnimatorHost {
public:
    virtual ~AnimatorHost() = default;

    virtual PixelTarget& backBuffer() = 0;
    // A stream at the file's first byte; a missing file is fatal inside.
    virtual std::unique_ptr<std::istream> openFile(const std::string& name) = 0;
    virtual bool pixelFormat565() const = 0;
    virtual bool soundEnabled() const = 0;
    // Sleeps ms in 100 ms slices so that a fresh Escape press can end the wait early.
    virtual void waitSkippable(int ms) = 0;
    // Loads a WAV as a sound; null or a sound without buffer when no device can play it.
    virtual std::unique_ptr<AnimationSound> loadSound(const std::string& name) = 0;
    // Ends the program with a message. Should it return, the caller throws std::runtime_error.
    virtual void fatalError(const std::string& where, const std::string& text, int code) = 0;
};

}  // namespace classic
