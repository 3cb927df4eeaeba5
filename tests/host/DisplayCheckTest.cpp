/*
 * Checks the decision whether a window can be shown: the returned answer, the exact message on
 * standard error and the time taken. The cases steer it through environment variables, which a
 * guard object saves first and puts back when the test ends. Displays that hang are imitated by
 * sockets that accept connections and say nothing, and a working one by starting Xvfb as a child
 * process.
 */
#include "host/win32/DisplayCheck.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

namespace {

// Sets (or, for nullopt, removes) the variables for one case and puts the
// test program's own values back afterwards.
class DisplayEnvironment {
public:
    // Copies the values into strings, because a pointer from getenv may no longer be good once the
    // variable is changed.
    DisplayEnvironment() {
        for (int i = 0; i < kCount; ++i) {
            const char* value = std::getenv(kNames[i]);
            saved[i] = value != nullptr ? std::optional<std::string>(value) : std::nullopt;
        }
    }
    // Being a destructor, this also runs when a failed assertion leaves the test early.
    ~DisplayEnvironment() {
        for (int i = 0; i < kCount; ++i) {
            set(kNames[i], saved[i]);
        }
    }
    // An empty string sets the variable to nothing, which is different from removing it; the cases
    // use both.
    static void set(const char* name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    static void setAll(std::optional<std::string> driver, std::optional<std::string> x11,
                       std::optional<std::string> wayland) {
        set("SDL_VIDEODRIVER", driver);
        set("DISPLAY", x11);
        set("WAYLAND_DISPLAY", wayland);
    }
    static constexpr int kCount = 4;
    // All four are saved and restored, but setAll changes the first three. XDG_RUNTIME_DIR is set
    // separately by the test that needs it.
    static constexpr const char* kNames[kCount] = {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"};
    std::optional<std::string> saved[kCount];
};

// The ending shared by the expected refusal messages. They are compared in full, so a change of
// wording in the check has to be made here too.
const char* const kWhatToDo = "Start it on a desktop or under xvfb-run, or set SDL_VIDEODRIVER=offscreen to run it "
                              "without a window.\n";

TEST(DisplayCheckTest, AWindowNeedsADisplayUnlessHeadlessIsAskedFor) {
    struct Case {
        std::optional<std::string> driver, display, wayland;
        bool allowed;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, false},
        {std::nullopt, std::string(""), std::string(""), false},
        {std::string("x11"), std::nullopt, std::nullopt, false}, // a driver that needs a display
        {std::string("offscreen"), std::nullopt, std::nullopt, true},
        {std::string("dummy"), std::nullopt, std::nullopt, true},
    };
    DisplayEnvironment restore;
    for (const Case& c : cases) {
        DisplayEnvironment::setAll(c.driver, c.display, c.wayland);
        testing::internal::CaptureStderr();
        const bool allowed = host::displayOrHeadlessRequested("tarnwick");
        // Capturing stops right after the call, so the string holds what the check wrote and
        // nothing from the comparisons below.
        const std::string said = testing::internal::GetCapturedStderr();
        const std::string label = c.driver.value_or("-") + " " + c.display.value_or("-") + " " + c.wayland.value_or("-");
        EXPECT_EQ(allowed, c.allowed) << label;
        if (c.allowed) {
            EXPECT_EQ(said, "") << label;
        } else {
            EXPECT_EQ(said, std::string("tarnwick: no display to show the window on (DISPLAY and WAYLAND_DISPLAY are "
                                        "unset). ") + kWhatToDo)
                << label;
        }
    }
}

// A listening socket that takes connections (the kernel completes them) but
// never reads or writes: a display server that hangs.
class SilentServer {
public:
    // An abstract socket when the path starts with '@', else a file.
    explicit SilentServer(const std::string& path) {
        socket_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.data(), path.size());
        // On Linux a leading zero byte puts the name in the abstract namespace, where no file is
        // made.
        if (path[0] == '@') {
            address.sun_path[0] = '\0';
        }
        // The length covers exactly the bytes of the path. In an abstract name each byte counted
        // belongs to the name, so passing the full structure size would bind a different one. For
        // a file path the zeroed structure supplies the terminator.
        const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size());
        // The backlog lets clients connect without any call to accept.
        listening_ = bind(socket_, reinterpret_cast<sockaddr*>(&address), size) == 0 && listen(socket_, 8) == 0;
    }
    // Closing resets the connections waiting in it, which ends the blocked attempts.
    ~SilentServer() { close(socket_); }
    bool listening() const { return listening_; }

private:
    int socket_ = -1;
    bool listening_ = false;
};

TEST(DisplayCheckTest, ADisplayThatIsNotThereOrNeverAnswersCountsAsNoDisplay) {
    DisplayEnvironment restore;
    // Derived from the process id to keep runs at the same time apart: process 4321 gets display
    // 7321, and the absent display below is 7322.
    const std::string number = std::to_string(7000 + getpid() % 1000);
    ASSERT_FALSE(std::filesystem::exists("/tmp/.X11-unix/X" + number));
    SilentServer hungX11("@/tmp/.X11-unix/X" + number);
    ASSERT_TRUE(hungX11.listening());
    // A Wayland display name is looked up inside XDG_RUNTIME_DIR, so a private directory decides
    // which servers can be found.
    const std::string runtime = std::filesystem::temp_directory_path() / ("vek-runtime-" + std::to_string(getpid()));
    std::filesystem::create_directories(runtime);
    DisplayEnvironment::set("XDG_RUNTIME_DIR", runtime);
    const std::string hungWaylandName = "silent-" + std::to_string(getpid());
    {
        SilentServer hungWayland(runtime + "/" + hungWaylandName);
        ASSERT_TRUE(hungWayland.listening());
        struct Case {
            std::optional<std::string> display, wayland;
            const char* why;
        };
        const std::string absent = ":" + std::to_string(7000 + getpid() % 1000 + 1);
        const Case cases[] = {
            {absent, std::nullopt, "it is not there or does not answer"},
            {":" + number, std::nullopt, "it is not there or does not answer"},
            {std::nullopt, "absent-" + std::to_string(getpid()), "it is not there or does not answer"},
            {std::nullopt, hungWaylandName, "it is not there or does not answer"},
            {":" + number, hungWaylandName, "they are not there or do not answer"},
        };
        for (const Case& c : cases) {
            DisplayEnvironment::setAll(std::nullopt, c.display, c.wayland);
            const std::string label = c.display.value_or("-") + " " + c.wayland.value_or("-");
            const auto start = std::chrono::steady_clock::now();
            testing::internal::CaptureStderr();
            const bool allowed = host::displayOrHeadlessRequested("vornak", std::chrono::milliseconds(300));
            const std::string said = testing::internal::GetCapturedStderr();
            EXPECT_FALSE(allowed) << label;
            // The wait asked for is 300 ms. Five seconds leaves room for a slow machine and for
            // the case with two displays, yet still catches a check that hangs.
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << label << " ended promptly";
            // Builds either " :7321" or "s :7321 and silent-4321", so that the message reads "the
            // display" or "the displays" as needed.
            const std::string names = c.display && c.wayland ? "s " + *c.display + " and " + *c.wayland
                                                             : " " + c.display.value_or(c.wayland.value_or(""));
            EXPECT_EQ(said, "vornak: cannot open the display" + names + " (" + c.why + "). " + kWhatToDo) << label;
        }
    }
    std::filesystem::remove_all(runtime);
}

TEST(DisplayCheckTest, ADisplayThatAnswersIsUsed) {
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "Xvfb is not installed";
    }
    // Xvfb picks a free display number and writes it to the descriptor given.
    int numberPipe[2];
    ASSERT_EQ(pipe(numberPipe), 0);
    // The write end stays open across fork and exec, so Xvfb can use the same descriptor number.
    const std::string descriptor = std::to_string(numberPipe[1]);
    const pid_t server = fork();
    ASSERT_GE(server, 0);
    if (server == 0) {
        close(numberPipe[0]);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 2);
        execlp("Xvfb", "Xvfb", "-displayfd", descriptor.c_str(), "-nolisten", "tcp", "-screen", "0", "320x240x24",
               static_cast<char*>(nullptr));
        // Reached when Xvfb could not be started. _exit leaves without running the exit handlers
        // copied from the test program.
        _exit(127);
    }
    // With the parent's copy closed, the read below ends if the server dies; otherwise it would
    // wait forever.
    close(numberPipe[1]);
    // The server is ready once the whole line is there: the number can come
    // before the server accepts clients, the line break only after.
    std::string number;
    char c = 0;
    // Ends at the line break or at the end of the pipe. Afterwards c holds a line break just when
    // the whole number arrived.
    while (read(numberPipe[0], &c, 1) == 1 && c != '\n') {
        number.push_back(c);
    }
    close(numberPipe[0]);
    DisplayEnvironment restore;
    DisplayEnvironment::setAll(std::nullopt, ":" + number, std::nullopt);
    testing::internal::CaptureStderr();
    // If the server did not report a full line, the check is not run and the test fails on
    // allowed.
    const bool allowed = c == '\n' && host::displayOrHeadlessRequested("tarnwick");
    const std::string said = testing::internal::GetCapturedStderr();
    // The server is stopped and waited for before the comparisons, so a failure leaves no process
    // behind.
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    EXPECT_TRUE(allowed);
    EXPECT_EQ(said, "");
}

} // namespace
