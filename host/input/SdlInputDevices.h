#pragma once
// The device layer on SDL2: keyboard state by scancode and key presses
// counted as SDL queues them, joysticks through
// SDL's joystick subsystem (started on first use), the mouse's motion and
// wheel summed from SDL's relative motion and wheel events, and cursor grab
// and relative mode through the video subsystem when it runs.

#include <array>
#include <atomic>
#include <map>

#include "host/input/InputDevices.h"
#include "host/input/ScancodeTables.h"

struct _SDL_Joystick;
union SDL_Event;

namespace host {

class SdlInputDevices : public InputDevices {
public:
    SdlInputDevices() = default;
    ~SdlInputDevices() override;

    bool readKeys(std::uint8_t* down) override;
    void readKeyPresses(std::uint32_t* presses) override;
    int joystickCount() override;
    JoystickDescription describeJoystick(int index) override;
    bool openJoystick(int index) override;
    void closeJoystick(int index) override;
    HRESULT acquireJoystick(int index) override;
    HRESULT pollJoystick(int index) override;
    HRESULT readJoystick(int index, DIJOYSTATE& state) override;
    void setCursorGrab(bool on) override;
    bool readMouse(MouseTotals& totals) override;
    void setMouseRelative(bool on) override;

    // SDL's hat positions as hundredths of a degree clockwise from up.
    static std::uint32_t hatToPov(std::uint8_t hat);

private:
    struct OpenJoystick {
        _SDL_Joystick* handle = nullptr;
        int users = 0;
    };

    bool startJoysticks();
    static int watchWheel(void* self, ::SDL_Event* event);
    static int watchKeys(void* self, ::SDL_Event* event);
    _SDL_Joystick* handle(int index);

    bool joysticksStarted = false;
    std::map<int, OpenJoystick> joysticks;
    MouseTotals mouse;
    bool watchingWheel = false;
    std::atomic<std::int64_t> wheelTotal{0};
    bool watchingKeys = false;
    std::array<std::atomic<std::uint32_t>, kScancodeCount> keyPresses{};
};

} // namespace host
