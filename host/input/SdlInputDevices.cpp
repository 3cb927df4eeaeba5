/*
 * Answers the device layer's questions from SDL2. Held keys, buttons and joystick values are asked
 * of SDL at the moment of a read, while key presses and wheel turns are counted by event watches
 * as events are queued and collected by later reads. Mouse motion is added to running totals, so
 * several readers can each keep a baseline of their own. Joysticks share one handle per index,
 * opened on first need and closed with the last user. Mouse and cursor calls leave SDL alone until
 * its video subsystem runs.
 */
#include "host/input/SdlInputDevices.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "host/input/ScancodeTables.h"

namespace host {
namespace {

// These match the DIJOYSTATE fields; a higher limit would make the loops below write past its
// fixed arrays.
constexpr int kMaxAxes = 8;
constexpr int kMaxHats = 4;
constexpr int kMaxButtons = 32;

struct AxisSlot {
    const GUID* type;
    const char* name;
};

// SDL numbers a joystick's axes 0, 1, 2 ...; they fill the DIJOYSTATE axis
// fields in order, as a driver lists them.
const AxisSlot kAxisSlots[kMaxAxes] = {
    {&GUID_XAxis, "X Axis"},     {&GUID_YAxis, "Y Axis"},     {&GUID_ZAxis, "Z Axis"},
    {&GUID_RxAxis, "X Rotation"}, {&GUID_RyAxis, "Y Rotation"}, {&GUID_RzAxis, "Z Rotation"},
    {&GUID_Slider, "Slider"},    {&GUID_Slider, "Slider"},
};

// axis must be below kMaxAxes. The order has to agree with the axis * 4 offsets given by
// describeJoystick: axis 6 is rglSlider[0], at offset 24.
std::int32_t* axisField(DIJOYSTATE& state, int axis) {
    std::int32_t* fields[kMaxAxes] = {&state.lX,  &state.lY,  &state.lZ,           &state.lRx,
                                      &state.lRy, &state.lRz, &state.rglSlider[0], &state.rglSlider[1]};
    return fields[axis];
}

} // namespace

SdlInputDevices::~SdlInputDevices() {
    // SDL holds a pointer to this object for each watch, so the watches must go before the object
    // does.
    if (watchingWheel) {
        SDL_DelEventWatch(&SdlInputDevices::watchWheel, this);
    }
    if (watchingKeys) {
        SDL_DelEventWatch(&SdlInputDevices::watchKeys, this);
    }
    for (auto& entry : joysticks) {
        // SDL closes its joysticks itself when the subsystem shuts down, which may come before
        // this destructor at program exit; closing a handle after that would use freed memory.
        if (entry.second.handle != nullptr && SDL_WasInit(SDL_INIT_JOYSTICK) != 0) {
            SDL_JoystickClose(entry.second.handle);
        }
    }
}

bool SdlInputDevices::readKeys(std::uint8_t* down) {
    // A caller may poll the keyboard in a loop of its own without handling window
    // messages (waiting for a key): pumping here keeps the key state current.
    // Pumping only adds to SDL's queue, so the window's messages are not lost.
    SDL_PumpEvents();
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    if (keys == nullptr) {
        return false;
    }
    // SDL's array may be shorter or longer than kScancodeCount: the smaller length is copied, and
    // keys SDL does not report stay 0.
    std::memset(down, 0, kScancodeCount);
    std::memcpy(down, keys, static_cast<std::size_t>(std::min(count, kScancodeCount)));
    return true;
}

void SdlInputDevices::readKeyPresses(std::uint32_t* presses) {
    // The counts are handed out without being reset; a reader finds new presses by comparing with
    // its previous copy.
    for (int scancode = 0; scancode < kScancodeCount; ++scancode) {
        presses[scancode] = keyPresses[std::size_t(scancode)].load();
    }
    // SDL forgets its event watches when its event loop stops (the last
    // window closed), so the watch is put back at every read, taken off first
    // so that it is never there twice. Presses count from the first read on.
    if (SDL_WasInit(SDL_INIT_EVENTS) != 0) {
        SDL_DelEventWatch(&SdlInputDevices::watchKeys, this);
        SDL_AddEventWatch(&SdlInputDevices::watchKeys, this);
        watchingKeys = true;
    }
}

int SdlInputDevices::watchKeys(void* self, SDL_Event* event) {
    // Seen as SDL queues the event, before anyone takes it off the queue: a
    // tap between two reads is counted although the window's message loop
    // handles its events in between.
    if (event->type == SDL_KEYDOWN && event->key.repeat == 0) {
        const int scancode = event->key.keysym.scancode;
        if (scancode >= 0 && scancode < kScancodeCount) {
            static_cast<SdlInputDevices*>(self)->keyPresses[std::size_t(scancode)] += 1;
        }
    }
    // SDL ignores the result of an event watch; the event stays in the queue either way.
    return 1;
}

bool SdlInputDevices::startJoysticks() {
    // A failed start leaves the flag false, so the next joystick call tries again.
    if (!joysticksStarted) {
        joysticksStarted = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
    }
    return joysticksStarted;
}

int SdlInputDevices::joystickCount() { return startJoysticks() ? std::max(SDL_NumJoysticks(), 0) : 0; }

SDL_Joystick* SdlInputDevices::handle(int index) {
    if (!startJoysticks()) {
        return nullptr;
    }
    // Creates the slot if it is missing. A failed open leaves a null handle in it, and the next
    // call retries. Opening here counts no user, so merely describing a joystick opens it without
    // claiming it.
    OpenJoystick& slot = joysticks[index];
    if (slot.handle == nullptr) {
        slot.handle = SDL_JoystickOpen(index);
    }
    return slot.handle;
}

JoystickDescription SdlInputDevices::describeJoystick(int index) {
    JoystickDescription description;
    SDL_Joystick* joystick = handle(index);
    // A joystick that cannot be opened gives an empty description: no names, axes, hats or
    // buttons.
    if (joystick == nullptr) {
        return description;
    }
    const char* name = SDL_JoystickName(joystick);
    description.instanceName = name != nullptr ? name : "Joystick";
    description.productName = description.instanceName;
    // SDL signals an error with a negative count, which simply skips the loop.
    const int axes = std::min(SDL_JoystickNumAxes(joystick), kMaxAxes);
    for (int axis = 0; axis < axes; ++axis) {
        description.axes.push_back(
            {DWORD(axis * 4), -32768, 32767, *kAxisSlots[axis].type, kAxisSlots[axis].name});
    }
    description.hats = std::clamp(SDL_JoystickNumHats(joystick), 0, kMaxHats);
    description.buttons = std::clamp(SDL_JoystickNumButtons(joystick), 0, kMaxButtons);
    return description;
}

bool SdlInputDevices::openJoystick(int index) {
    if (handle(index) == nullptr) {
        return false;
    }
    // Counted only after a successful open, so a failed openJoystick needs no matching close.
    joysticks[index].users += 1;
    return true;
}

void SdlInputDevices::closeJoystick(int index) {
    auto found = joysticks.find(index);
    // The end test comes first, so the count is never touched for an unknown index. With two
    // device objects on one joystick, the first close takes users from 2 to 1 and returns; the
    // second reaches 0 and closes the handle.
    if (found == joysticks.end() || --found->second.users > 0) {
        return;
    }
    if (found->second.handle != nullptr) {
        SDL_JoystickClose(found->second.handle);
    }
    joysticks.erase(found);
}

HRESULT SdlInputDevices::acquireJoystick(int index) {
    SDL_Joystick* joystick = handle(index);
    // The handle stays non-null after the joystick is unplugged, so attachment has to be asked
    // separately.
    return joystick != nullptr && SDL_JoystickGetAttached(joystick) ? DI_OK : DIERR_UNPLUGGED;
}

HRESULT SdlInputDevices::pollJoystick(int index) {
    SDL_Joystick* joystick = handle(index);
    if (joystick == nullptr) {
        return DIERR_INPUTLOST;
    }
    // readJoystick does not do this itself: it returns the values SDL last gathered, here or while
    // pumping events.
    SDL_JoystickUpdate();
    return SDL_JoystickGetAttached(joystick) ? DI_OK : DIERR_INPUTLOST;
}

HRESULT SdlInputDevices::readJoystick(int index, DIJOYSTATE& state) {
    SDL_Joystick* joystick = handle(index);
    if (joystick == nullptr || !SDL_JoystickGetAttached(joystick)) {
        return DIERR_INPUTLOST;
    }
    state = DIJOYSTATE();
    const int axes = std::min(SDL_JoystickNumAxes(joystick), kMaxAxes);
    for (int axis = 0; axis < axes; ++axis) {
        *axisField(state, axis) = SDL_JoystickGetAxis(joystick, axis);
    }
    const int hats = std::clamp(SDL_JoystickNumHats(joystick), 0, kMaxHats);
    // Runs over all four fields, not just the hats present, because the cleared value 0 would mean
    // a hat pushed up.
    for (int hat = 0; hat < kMaxHats; ++hat) {
        state.rgdwPOV[hat] = hat < hats ? hatToPov(SDL_JoystickGetHat(joystick, hat)) : 0xFFFFFFFFu;
    }
    const int buttons = std::clamp(SDL_JoystickNumButtons(joystick), 0, kMaxButtons);
    for (int button = 0; button < buttons; ++button) {
        state.rgbButtons[button] = SDL_JoystickGetButton(joystick, button) != 0 ? 0x80 : 0;
    }
    return DI_OK;
}

// Angles run clockwise from up in hundredths of a degree, so right-up is 45 degrees, 4500. The
// centred hat falls to the default.
std::uint32_t SdlInputDevices::hatToPov(std::uint8_t hat) {
    switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return 0xFFFFFFFFu;
    }
}

int SdlInputDevices::watchWheel(void* self, SDL_Event* event) {
    if (event->type == SDL_MOUSEWHEEL) {
        // A flipped wheel reports its sign reversed, and this turns it back: y = -1 flipped counts
        // as one notch, +120.
        const int notches = event->wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event->wheel.y : event->wheel.y;
        static_cast<SdlInputDevices*>(self)->wheelTotal += std::int64_t(notches) * 120;
    }
    return 1;
}

bool SdlInputDevices::readMouse(MouseTotals& totals) {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        // Wheel turns count from the first read made with video running; the mouse device's
        // Acquire makes such a read.
        if (!watchingWheel) {
            SDL_AddEventWatch(&SdlInputDevices::watchWheel, this);
            watchingWheel = true;
        }
        int dx = 0;
        int dy = 0;
        // SDL returns the motion since the previous call and resets it, so another caller of this
        // function would take motion away from these totals.
        SDL_GetRelativeMouseState(&dx, &dy);
        const Uint32 held = SDL_GetMouseState(nullptr, nullptr);
        mouse.x += dx;
        mouse.y += dy;
        const Uint32 masks[4] = {SDL_BUTTON_LMASK, SDL_BUTTON_RMASK, SDL_BUTTON_MMASK, SDL_BUTTON_X1MASK};
        for (int b = 0; b < 4; ++b) {
            mouse.buttons[b] = (held & masks[b]) != 0 ? 1 : 0;
        }
    }
    // Without video, motion and buttons keep their last values and the read still succeeds.
    mouse.wheel = wheelTotal.load();
    totals = mouse;
    return true;
}

void SdlInputDevices::setMouseRelative(bool on) {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
    }
}

void SdlInputDevices::setCursorGrab(bool on) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return;
    }
    // Keyboard focus is preferred, then the window under the cursor. With neither, the request is
    // dropped and not remembered, so it has to be made again once a window has focus.
    SDL_Window* window = SDL_GetKeyboardFocus();
    if (window == nullptr) {
        window = SDL_GetMouseFocus();
    }
    if (window != nullptr) {
        SDL_SetWindowGrab(window, on ? SDL_TRUE : SDL_FALSE);
    }
}

} // namespace host
