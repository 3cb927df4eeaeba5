#pragma once

// A scripted device layer with a keyboard only: no joysticks, a still mouse.
// Tests derive from it and say which keys are down in readKeys.

#include "host/input/InputDevices.h"

class KeyboardOnlyDevices : public host::InputDevices {
public:
    int joystickCount() override { return 0; }
    host::JoystickDescription describeJoystick(int) override { return {}; }
    bool openJoystick(int) override { return false; }
    void closeJoystick(int) override {}
    host::HRESULT acquireJoystick(int) override { return host::DIERR_GENERIC; }
    host::HRESULT pollJoystick(int) override { return host::DIERR_GENERIC; }
    host::HRESULT readJoystick(int, host::DIJOYSTATE&) override { return host::DIERR_GENERIC; }
    void setCursorGrab(bool) override {}
    bool readMouse(host::MouseTotals& totals) override {
        totals = {};
        return true;
    }
    void setMouseRelative(bool) override {}
};
