#pragma once
// The input service on scripted devices: a device layer whose keys, joysticks
// and failures the test sets, an engine object with settings and a logger in a
// private data folder, a scripted clock and viewport, and a tick that moves
// the frame number and polls like the engine frame does (60 polls a second).

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Logger.h"
#include "engine/core/MemoryIniFile.h"
#include "engine/core/Vek.h"
#include "engine/platform/ButtonEvent.h"
#include "engine/platform/CodeEvent.h"
#include "engine/platform/PointerTracker.h"
#include "engine/platform/VekInput.h"
#include "host/input/InputDevices.h"
#include "host/input/ScancodeTables.h"
#include "host/win32/VirtualKeys.h"
#include "tests/core/LoggerTestSupport.h"

namespace inputtest {

struct ScriptedJoystick {
    host::JoystickDescription description;
    host::DIJOYSTATE state;
    host::HRESULT readResult = host::DI_OK;
    host::HRESULT acquireResult = host::DI_OK;
    bool opens = true;
    int acquires = 0;
    int reads = 0;
    int users = 0;
};

// A joystick with axes X and Y (and, unless told otherwise, the other six)
// ranging 0 ... 1000, one hat and 12 buttons; centred, nothing pressed.
inline ScriptedJoystick makeJoystick(const std::string& name, int axes = 8) {
    static const host::GUID* types[8] = {&host::GUID_XAxis,  &host::GUID_YAxis,  &host::GUID_ZAxis,
                                         &host::GUID_RxAxis, &host::GUID_RyAxis, &host::GUID_RzAxis,
                                         &host::GUID_Slider, &host::GUID_Slider};
    ScriptedJoystick joystick;
    joystick.description.instanceName = name;
    joystick.description.productName = name + " Product";
    for (int axis = 0; axis < axes; ++axis) {
        joystick.description.axes.push_back({host::DWORD(axis * 4), 0, 1000, *types[axis], "axis"});
    }
    joystick.description.hats = 1;
    joystick.description.buttons = 12;
    joystick.state.lX = 500;
    joystick.state.lY = 500;
    for (auto& pov : joystick.state.rgdwPOV) pov = 0xFFFFFFFFu;
    return joystick;
}

class ScriptedDevices : public host::InputDevices {
public:
    bool readKeys(std::uint8_t* down) override {
        if (keyboardFails) return false;
        std::copy(keys.begin(), keys.end(), down);
        return true;
    }
    int joystickCount() override { return int(joysticks.size()); }
    host::JoystickDescription describeJoystick(int index) override { return joysticks.at(index).description; }
    bool openJoystick(int index) override {
        if (!joysticks.at(index).opens) return false;
        joysticks.at(index).users += 1;
        return true;
    }
    void closeJoystick(int index) override { joysticks.at(index).users -= 1; }
    host::HRESULT acquireJoystick(int index) override {
        joysticks.at(index).acquires += 1;
        return joysticks.at(index).acquireResult;
    }
    host::HRESULT pollJoystick(int index) override { return joysticks.at(index).readResult; }
    host::HRESULT readJoystick(int index, host::DIJOYSTATE& state) override {
        ScriptedJoystick& joystick = joysticks.at(index);
        joystick.reads += 1;
        if (joystick.readResult < 0) return joystick.readResult;
        state = joystick.state;
        return host::DI_OK;
    }
    void setCursorGrab(bool on) override { grabbed = on; }

    // Holds or lets go of the key that Windows reports as virtual key vk.
    void setVirtualKey(std::uint8_t vk, bool down) {
        for (int scancode = 0; scancode < host::kScancodeCount; ++scancode) {
            if (host::virtualKeyOfScancode(scancode) == vk) {
                keys[std::size_t(scancode)] = down ? 1 : 0;
                return;
            }
        }
        ADD_FAILURE() << "no scancode for virtual key " << int(vk);
    }

    std::array<std::uint8_t, host::kScancodeCount> keys{};
    bool keyboardFails = false;
    std::vector<ScriptedJoystick> joysticks;
    bool grabbed = false;
};

inline PointerViewport& scriptedViewport() {
    static PointerViewport viewport;
    return viewport;
}

inline PointerViewport readScriptedViewport() { return scriptedViewport(); }

class InputFixture : public ::testing::Test {
protected:
    void SetUp() override {
        previous = vek;
        engine = std::make_unique<Vek>();
        vek = engine.get();
        logger = std::make_unique<Logger>(&logtest::ScriptedClock::read);
        engine->logger = logger.get();
        settings = std::make_unique<MemoryIniFile>(U"test.cfg", MemoryIniFile::kEmpty);
        engine->settings = settings.get();
        engine->hq2x_generic = 1;
        host::setInputDevices(&devices);
        scriptedViewport() = PointerViewport();
        VekInput::viewportSource = &readScriptedViewport;
    }

    void TearDown() override {
        input.reset();
        engine->input = nullptr;
        EXPECT_EQ(engine->objectList.childCount, 0);
        engine->logger = nullptr;
        logger.reset();
        host::setInputDevices(nullptr);
        VekInput::viewportSource = &VekInput::engineViewport;
        engine.reset();
        vek = previous;
    }

    // Starts the service on the devices and settings scripted so far.
    VekInput& start() {
        input = std::make_unique<VekInput>();
        engine->input = input.get();
        input->clock = [this] { return time; };
        return *input;
    }

    // One engine frame: the frame number grows, then the poll runs.
    void tick() {
        time = double(frame) / 60.0;
        frame += 1;
        engine->frameNumber += 1;
        input->poll();
    }

    void ticks(int count) {
        for (int i = 0; i < count; ++i) tick();
    }

    // The text of every log line so far ("???(): " prefix removed).
    std::vector<std::string> logTexts() {
        logger->flush();
        std::vector<std::string> texts;
        for (const std::string& line : logtest::readLines(home.dataFolder() + "VN1.log")) {
            std::string text = logtest::lineText(line);
            const std::string prefix = "?\?\?(): ";
            if (text.rfind(prefix, 0) == 0) text.erase(0, prefix.size());
            texts.push_back(text);
        }
        return texts;
    }

    int countLog(const std::string& text) {
        const std::vector<std::string> texts = logTexts();
        return int(std::count(texts.begin(), texts.end(), text));
    }

    std::vector<CodeEvent*> codeEvents() {
        std::vector<CodeEvent*> events;
        for (BasicLink* node = input->codeEvents.firstChild; node != nullptr; node = node->next) {
            events.push_back(static_cast<CodeEvent*>(node));
        }
        return events;
    }

    std::vector<ButtonEvent*> buttonEvents() {
        std::vector<ButtonEvent*> events;
        for (BasicLink* node = input->buttonEvents.firstChild; node != nullptr; node = node->next) {
            events.push_back(static_cast<ButtonEvent*>(node));
        }
        return events;
    }

    std::vector<PointerTracker*> trackers() {
        std::vector<PointerTracker*> list;
        for (BasicLink* node = input->pointerTrackers.firstChild; node != nullptr; node = node->next) {
            list.push_back(static_cast<PointerTracker*>(node));
        }
        return list;
    }

    logtest::TempDataHome home;
    ScriptedDevices devices;
    std::unique_ptr<Vek> engine;
    std::unique_ptr<Logger> logger;
    std::unique_ptr<MemoryIniFile> settings;
    std::unique_ptr<VekInput> input;
    Vek* previous = nullptr;
    double time = 0.0;
    int frame = 0;
};

} // namespace inputtest
