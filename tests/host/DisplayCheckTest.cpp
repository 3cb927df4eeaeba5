#include "host/win32/DisplayCheck.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets (or, for nullopt, removes) the three variables for one case and puts
// the test program's own values back afterwards.
class DisplayEnvironment {
public:
    DisplayEnvironment() {
        for (int i = 0; i < 3; ++i) {
            const char* value = std::getenv(kNames[i]);
            saved[i] = value != nullptr ? std::optional<std::string>(value) : std::nullopt;
        }
    }
    ~DisplayEnvironment() {
        for (int i = 0; i < 3; ++i) {
            set(kNames[i], saved[i]);
        }
    }
    static void set(const char* name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    static constexpr const char* kNames[3] = {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"};
    std::optional<std::string> saved[3];
};

TEST(DisplayCheckTest, AWindowNeedsADisplayUnlessHeadlessIsAskedFor) {
    struct Case {
        std::optional<std::string> driver, display, wayland;
        bool allowed;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, false},
        {std::nullopt, std::string(""), std::string(""), false},
        {std::string("x11"), std::nullopt, std::nullopt, false}, // a driver that needs a display
        {std::nullopt, std::string(":99"), std::nullopt, true},
        {std::nullopt, std::nullopt, std::string("wayland-0"), true},
        {std::string("offscreen"), std::nullopt, std::nullopt, true},
        {std::string("dummy"), std::nullopt, std::nullopt, true},
    };
    DisplayEnvironment restore;
    for (const Case& c : cases) {
        DisplayEnvironment::set("SDL_VIDEODRIVER", c.driver);
        DisplayEnvironment::set("DISPLAY", c.display);
        DisplayEnvironment::set("WAYLAND_DISPLAY", c.wayland);
        testing::internal::CaptureStderr();
        const bool allowed = host::displayOrHeadlessRequested("tarnwick");
        const std::string said = testing::internal::GetCapturedStderr();
        const std::string label = c.driver.value_or("-") + " " + c.display.value_or("-") + " " + c.wayland.value_or("-");
        EXPECT_EQ(allowed, c.allowed) << label;
        if (c.allowed) {
            EXPECT_EQ(said, "") << label;
        } else {
            EXPECT_EQ(said, "tarnwick: no display to show the window on (DISPLAY and WAYLAND_DISPLAY are unset). Start "
                            "it on a desktop or under xvfb-run, or set SDL_VIDEODRIVER=offscreen to run it without a "
                            "window.\n")
                << label;
        }
    }
}

} // namespace
