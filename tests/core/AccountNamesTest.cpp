/*
 * Checks the host versions of two Win32 name calls against what POSIX reports for the same machine
 * and user. The size argument goes in as the buffer's capacity and comes back as a length, and the
 * two calls differ in whether that length counts the NUL and in the error for a short buffer.
 */
#include "host/win32/AccountNames.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <climits>

namespace {

TEST(AccountNamesTest, ComputerNameIsTheHostNameCutToFifteenUnits) {
    // gethostname() is given one byte less than the array holds, so the last zero stays as
    // terminator even for a cut name.
    char hostName[HOST_NAME_MAX + 1] = {};
    ASSERT_EQ(gethostname(hostName, HOST_NAME_MAX), 0);
    std::string name;
    // Room for 15 units and the NUL.
    host::DWORD size = 16;
    host::DWORD error = 0;
    ASSERT_EQ(host::GetComputerNameW(name, &size, &error), host::TRUE);
    EXPECT_LE(name.size(), 15u);
    EXPECT_EQ(std::string(hostName).substr(0, name.size()), name);
    EXPECT_EQ(size, name.size()) << "ASCII host names: one unit per byte";

    host::DWORD tooSmall = 1;
    EXPECT_EQ(host::GetComputerNameW(name, &tooSmall, &error), host::FALSE);
    EXPECT_EQ(error, host::ERROR_BUFFER_OVERFLOW);
    // On failure the size needed includes the NUL: a name of 9 units reports 9 on success and 10
    // here.
    EXPECT_EQ(tooSmall, size + 1);
}

TEST(AccountNamesTest, UserNameIsTheEffectiveUsersLogin) {
    const passwd* entry = getpwuid(geteuid());
    if (entry == nullptr) {
        GTEST_SKIP() << "the test user has no password entry";
    }
    std::string name;
    host::DWORD size = 257;
    host::DWORD error = 0;
    ASSERT_EQ(host::GetUserNameW(name, &size, &error), host::TRUE);
    EXPECT_EQ(name, entry->pw_name);
    EXPECT_EQ(size, name.size() + 1) << "the length with the NUL";

    host::DWORD tooSmall = 1;
    EXPECT_EQ(host::GetUserNameW(name, &tooSmall, &error), host::FALSE);
    EXPECT_EQ(error, host::ERROR_INSUFFICIENT_BUFFER);
}

TEST(AccountNamesTest, ForcedFailuresReportTheirCode) {
    // The first code is for the computer name, the second for the user name. They stay in force
    // until reset to zero below, which later tests rely on.
    host::setAccountNameFailures(5, 1332);
    std::string name = "kept";
    host::DWORD size = 257;
    host::DWORD error = 0;
    EXPECT_EQ(host::GetComputerNameW(name, &size, &error), host::FALSE);
    EXPECT_EQ(error, 5u);
    EXPECT_EQ(host::GetUserNameW(name, &size, &error), host::FALSE);
    EXPECT_EQ(error, 1332u);
    EXPECT_EQ(name, "kept");
    host::setAccountNameFailures(0, 0);
    EXPECT_EQ(host::GetUserNameW(name, &size, &error), getpwuid(geteuid()) ? host::TRUE : host::FALSE);
}

} // namespace
