#include "host/input/InputDevices.h"

#include <atomic>

#include "host/input/SdlInputDevices.h"

namespace host {
namespace {

std::atomic<InputDevices*> installed{nullptr};

} // namespace

InputDevices& inputDevices() {
    if (InputDevices* devices = installed.load()) {
        return *devices;
    }
    static SdlInputDevices sdl;
    return sdl;
}

void setInputDevices(InputDevices* devices) { installed.store(devices); }

} // namespace host
