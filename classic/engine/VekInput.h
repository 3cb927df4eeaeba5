#pragma once

#include "classic/engine/VekBase.h"

#include "host/input/IDirectInput8.h"
#include "host/input/IDirectInputDevice8.h"

#include "host/win32/Win32Types.h"

#include <cstdint>
#include <functional>
#include <string>

namespace classic {

// Keyboard input through DirectInput, with an optional mouse. Each frame ends with a poll by the
// display; game code looks at the 256 key bytes (DIK codes, bit 7 set while held) and tells a new
// press by comparing them with the bytes of the previous poll.
class VekInput : public VekBase {
public:
    static constexpr int keyboardFlag = 1;
    static constexpr int mouseFlag = 2;
    static constexpr int escapeKey = 1;

    // The display's fatal-error routine. Should it return, the failing call throws
    // std::runtime_error with the same text.
    using FatalHandler = std::function<void(const std::string& where, const std::string& text, int code)>;

    // On the display's window and mode, failing through its fatal-error routine; flags: bit 0
    // keyboard, bit 1 mouse.
    VekInput(DisplayContext* display, int flags);
    // window: the form's window; width, height: the display mode (the mouse's range); no display of
    // its own.
    VekInput(host::HWND window, int width, int height, int flags, FatalHandler fatal = {});
    ~VekInput() override;
    VekInput(const VekInput&) = delete;
    VekInput& operator=(const VekInput&) = delete;

    void poll();
    // The lowest newly pressed key code into *code; false (and 256) when there is none.
    bool newKeyPressed(int* code = nullptr) const;
    // Polls until a key is newly pressed; its code into *code. False (and 256) when the program
    // was asked to end first.
    bool waitKey(int* code = nullptr);
    // Polls until no key is down, or until the program is asked to end.
    void waitAllReleased();
    void setMouse(int x, int y, int z);

    // Runs between two polls of waitKey and waitAllReleased. The display sleeps there, so that a
    // wait for a key idles as the program's other waits do instead of spinning a core.
    std::function<void()> betweenPolls;

    // Codes outside 0..255 are never down.
    bool isDown(int code) const { return code >= 0 && code < 256 && (keys[code] & 0x80) != 0; }
    bool isNewlyPressed(int code) const { return isDown(code) && (prevKeys[code] & 0x80) == 0; }

    std::int32_t mouseMinX = 0, mouseMinY = 0, mouseMaxX = 0, mouseMaxY = 0;
    double mouseScale = 1.0;
    double mouseX = 0, mouseY = 0, mouseZ = 0;
    std::uint8_t keys[256] = {};
    std::uint8_t prevKeys[256] = {};
    std::uint8_t useMouse = 0, useKeyboard = 0;
    host::IDirectInput* di = nullptr;
    host::IDirectInputDevice* keyboard = nullptr;
    host::IDirectInputDevice* mouse = nullptr;
    host::DIMOUSESTATE mouseState;

private:
    void create(host::HWND window, int width, int height, int flags);
    void createKeyboard(host::HWND window);
    void createMouse(host::HWND window);
    void check(host::HRESULT result, const char* text);
    void release();
    void pollKeyboard();
    void pollMouse();
    bool anyKeyDown() const;

    FatalHandler fatal_;
};

}  // namespace classic
