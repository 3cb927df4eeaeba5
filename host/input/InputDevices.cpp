/*
 * Selects the device layer the input code talks to: the installed one, else a single SDL2 layer
 * built on first use and kept until the program exits.
 */
#include "host/input/InputDevices.h"

#include <algorithm>
#include <atomic>

#include "host/input/ScancodeTables.h"
#include "host/input/SdlInputDevices.h"

namespace host {
namespace {

std::atomic<InputDevices*> installed{nullptr};

} // namespace

// Constant counts mean that comparing two reads never reports a tap.
void InputDevices::readKeyPresses(std::uint32_t* presses) { std::fill_n(presses, kScancodeCount, 0u); }

InputDevices& inputDevices() {
    if (InputDevices* devices = installed.load()) {
        return *devices;
    }
    static SdlInputDevices sdl;
    return sdl;
}

void setInputDevices(InputDevices* devices) { installed.store(devices); }

} // namespace host
