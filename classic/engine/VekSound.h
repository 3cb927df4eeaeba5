#pragma once

#include "classic/engine/VekBase.h"

#include "host/audio/DirectSound.h"
#include "host/audio/DirectSoundBuffer.h"
#include "host/win32/Win32Types.h"

#include <functional>
#include <string>

namespace classic {

// The display's sound device: one DirectSound object with a 22050 Hz 16-bit stereo primary buffer.
// Without a sound device `ds` stays null and every sound of the program is silent.
class VekSound : public VekBase {
public:
    // The display's log line and fatal-error routine. Should the fatal handler return, the failing
    // call throws std::runtime_error with the same text, so nothing continues on a broken device.
    using LogHandler = std::function<void(const std::string& text)>;
    using FatalHandler = std::function<void(const std::string& where, const std::string& text, int code)>;

    // On the display's window, with its log and fatal-error routine.
    explicit VekSound(DisplayContext* display);
    // window: the form's window, for the cooperative level (no display of its own).
    VekSound(host::HWND window, LogHandler log = {}, FatalHandler fatal = {});
    ~VekSound() override;
    VekSound(const VekSound&) = delete;
    VekSound& operator=(const VekSound&) = delete;

    // Fatal failure through the display's routine; never returns.
    [[noreturn]] void fail(const std::string& where, const std::string& text, int code) const;
    void log(const std::string& text) const;

    host::IDirectSound* ds = nullptr;
    host::IDirectSoundBuffer* primary = nullptr;

private:
    void create(host::HWND window);
    void setUp(host::HWND window);
    void release();

    LogHandler log_;
    FatalHandler fatal_;
};

}  // namespace classic
