// How many raster threads the machine grants: the CPU set the process may
// run on and a cgroup's CPU quota, whichever allows fewer.

#include "host/raster/UsableCores.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <optional>

using namespace host::raster;

TEST(RasterThreadsTest, CgroupQuotasAreRoundedUpToWholeCores)
{
    struct Case {
        const char* cpuMax;
        std::optional<int> cores;
    };
    const Case cases[] = {
        {"max 100000\n", std::nullopt},
        {"100000 100000\n", 1},
        {"50000 100000", 1},  // half a core's time still runs one thread
        {"150000 100000", 2},
        {"400000 100000\n", 4},
        {"  800000   100000  ", 8},
        {"0 100000", std::nullopt},
        {"100000 0", std::nullopt},
        {"", std::nullopt},
        {"garbage", std::nullopt},
        {"12x 100000", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(coresOfQuota(c.cpuMax), c.cores) << '"' << c.cpuMax << '"';
    // cgroup v1: the quota and the period in files of their own; -1 is no limit.
    EXPECT_EQ(coresOfQuota("-1\n", "100000\n"), std::nullopt);
    EXPECT_EQ(coresOfQuota("250000\n", "100000\n"), 3);
    EXPECT_EQ(coresOfQuota("100000", "garbage"), std::nullopt);
}

TEST(RasterThreadsTest, APinnedProcessHasOneUsableCore)
{
    cpu_set_t saved;
    ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
    int first = 0;
    while (first < CPU_SETSIZE && !CPU_ISSET(first, &saved))
        ++first;
    ASSERT_LT(first, CPU_SETSIZE);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const int pinned = usableCores();
    sched_setaffinity(0, sizeof saved, &saved);
    EXPECT_EQ(pinned, 1);
    EXPECT_GE(usableCores(), 1);
    EXPECT_LE(usableCores(), CPU_COUNT(&saved));
}
