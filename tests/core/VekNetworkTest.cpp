/*
 * Checks that a VekNetwork object holds one start-up of the socket library for its lifetime and
 * takes its setting from the engine's settings file when there is one. A last test drives the
 * Winsock layer directly, without an engine.
 */
#include <gtest/gtest.h>

#include "engine/core/MemoryIniFile.h"
#include "engine/core/VekNetwork.h"
#include "host/win32/Winsock.h"
#include "tests/core/VekFixture.h"

namespace {
using VekNetworkTest = VekFixture;
}

TEST_F(VekNetworkTest, StartsAndStopsTheSocketLibrary) {
    // The count is shared by the process, so the test compares with its starting value.
    const int before = host::winsockStartupCount();
    {
        VekNetwork network;
        EXPECT_EQ(before + 1, host::winsockStartupCount());
        EXPECT_EQ(nullptr, network.role);
        // Without a settings file the default stands.
        EXPECT_EQ(1, network.bEmulateLocalhost);
        EXPECT_EQ(&network.networkRoot.listNode, engine->objectList.lastChild);
    }
    EXPECT_EQ(before, host::winsockStartupCount());
}

TEST_F(VekNetworkTest, ReadsItsSettingWritingTheDefaultFirst) {
    MemoryIniFile settings(U"test.cfg", MemoryIniFile::kEmpty);
    engine->settings = &settings;
    {
        VekNetwork network;
        EXPECT_EQ(1, network.bEmulateLocalhost);
    }
    // The first construction found no entry and stored the default; the second must read "No"
    // without overwriting it.
    EXPECT_EQ(U"Yes", settings.getString(U"VekNetwork", U"bEmulateLocalhost"));

    settings.setString(U"VekNetwork", U"bEmulateLocalhost", U"No");
    {
        VekNetwork network;
        EXPECT_EQ(0, network.bEmulateLocalhost);
    }
    EXPECT_EQ(U"No", settings.getString(U"VekNetwork", U"bEmulateLocalhost"));
    // settings is a local, so the engine must let go of it before it is destroyed.
    engine->settings = nullptr;
}

TEST(WinsockTest, GrantsVersionsUpToTwoPointTwo) {
    host::WSADATA data;
    ASSERT_EQ(0, host::WSAStartup(host::winsockVersion(2, 2), &data));
    EXPECT_EQ(host::winsockVersion(2, 2), data.wVersion);
    ASSERT_EQ(0, host::WSAStartup(host::winsockVersion(1, 1), &data));
    EXPECT_EQ(host::winsockVersion(1, 1), data.wVersion);
    // A request above 2.2 is lowered to 2.2 and still succeeds.
    ASSERT_EQ(0, host::WSAStartup(host::winsockVersion(3, 0), &data));
    EXPECT_EQ(host::winsockVersion(2, 2), data.wVersion);
    EXPECT_EQ(host::WSAVERNOTSUPPORTED, host::WSAStartup(host::winsockVersion(1, 0), &data));
    EXPECT_EQ(host::WSAEFAULT, host::WSAStartup(host::winsockVersion(2, 2), nullptr));
    // Three start-ups succeeded; the two refused ones need no cleanup.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(0, host::WSACleanup());
    }
    // Start-ups left from elsewhere are drained too, so the next cleanup has nothing to match.
    const int left = host::winsockStartupCount();
    for (int i = 0; i < left; ++i) {
        host::WSACleanup();
    }
    EXPECT_EQ(host::WSANOTINITIALISED, host::WSACleanup());
}
