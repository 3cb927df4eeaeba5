/*
 * Checks where message boxes go when nobody can click them: to stderr with a default answer, or to
 * an observer that answers in the user's place. The environment, the stderr capture and the
 * observer belong to the whole process, so each test puts back what it changes. ScopedEnv does
 * this for the environment, and several of them in one scope restore in reverse order.
 */
#include "host/win32/MessageBox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Sets an environment variable for one test and restores it afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        hadOld_ = old != nullptr;
        if (hadOld_) {
            // The value is copied because the pointer from getenv may stop being valid once setenv
            // or unsetenv changes the variable.
            old_ = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (hadOld_) {
            setenv(name_, old_.c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    // Not copied, so the name must outlive this object; the tests pass string literals.
    const char* name_;
    bool hadOld_ = false;
    std::string old_;
};

TEST(MessageBoxTest, HeadlessBoxesGoToStderrWithTheDefaultAnswer) {
    ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
    ScopedEnv display("DISPLAY", ":0");  // a display alone must not make a headless run wait
    ASSERT_TRUE(host::messageBoxIsHeadless());
    ::testing::internal::CaptureStderr();
    const int ok = host::MessageBoxW(nullptr, "Cannot open \xC3\xA9.", "Error",
                                     host::MB_ICONERROR | host::MB_SETFOREGROUND);
    const int yes = host::MessageBoxW(nullptr, "Quit?", "Question", host::MB_YESNO);
    const std::string written = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(ok, host::IDOK);
    EXPECT_EQ(yes, host::IDYES);
    EXPECT_EQ(written, "[Error] Cannot open \xC3\xA9.\n[Question] Quit?\n");
}

TEST(MessageBoxTest, HeadlessWhenNoDisplayOrWhenAskedTo) {
    {
        ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
        ScopedEnv x11("DISPLAY", nullptr);
        ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
        EXPECT_TRUE(host::messageBoxIsHeadless());
    }
    {
        ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
        ScopedEnv x11("DISPLAY", ":99");
        // A display is present in this block, so it takes this variable to send the box to stderr.
        ScopedEnv forced("VEK_MESSAGEBOX", "stderr");
        EXPECT_TRUE(host::messageBoxIsHeadless());
    }
}

TEST(MessageBoxTest, AnObserverSeesTheBoxInsteadOfTheUser) {
    std::vector<host::MessageBoxRecord> seen;
    host::setMessageBoxObserver([&](const host::MessageBoxRecord& record) {
        seen.push_back(record);
        // IDNO differs from the headless answer to a yes/no box, IDYES, so getting it back shows
        // that the observer decided.
        return host::IDNO;
    });
    ::testing::internal::CaptureStderr();
    const int answer = host::MessageBoxW(nullptr, "text", "caption", host::MB_YESNO | host::MB_ICONWARNING);
    const std::string written = ::testing::internal::GetCapturedStderr();
    // The lambda holds seen by reference, so it has to be removed before seen goes out of scope.
    host::setMessageBoxObserver(nullptr);
    EXPECT_EQ(answer, host::IDNO);
    EXPECT_TRUE(written.empty());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, "text");
    EXPECT_EQ(seen[0].caption, "caption");
    EXPECT_EQ(seen[0].flags, host::MB_YESNO | host::MB_ICONWARNING);
}

} // namespace
