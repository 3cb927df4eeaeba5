/*
 * Counts the cores the process can use by taking the smaller of two limits: the processors in its
 * affinity mask and the tightest CPU quota found in the cgroup files. The quota side reads each
 * line of /proc/self/cgroup, climbs from the named directory to the mount root, and turns the text
 * found on the way into a core count. A file that can't be opened or parsed simply sets no limit,
 * so the result falls back to the affinity count.
 */
#include "host/raster/UsableCores.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace host::raster {
namespace {

// The result is a view into the caller's text, so that text must outlive it.
std::string_view trimmed(std::string_view s)
{
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// The number must fill the whole trimmed text: "max", an empty text or one too large for long long
// gives nothing.
std::optional<long long> wholeNumber(std::string_view s)
{
    s = trimmed(s);
    long long value = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (error != std::errc{} || end != s.data() + s.size())
        return std::nullopt;
    return value;
}

std::optional<std::string> fileText(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int processorsInCpuSet()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1 on the
    // fallback.
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

// The tightest quota of the process's cgroup and the cgroups above it, as
// /proc/self/cgroup names them (v2, and v1's cpu controller), and of the
// root of each mount (where a container sees its own cgroup).
std::optional<int> cgroupCores()
{
    std::optional<int> cores;
    const auto tighter = [&](std::optional<int> c) {
        if (c && (!cores || *c < *cores))
            cores = c;
    };
    // For "/a/b" this reads mount/a/b, mount/a, then mount itself; "/" is read once.
    const auto walkUp = [&](const std::string& mount, std::string path, auto&& read) {
        for (;;) {
            read(mount + path);
            if (path.empty() || path == "/")
                break;
            path.erase(path.find_last_of('/'));
        }
    };
    const auto v2 = [&](const std::string& dir) {
        if (const auto text = fileText(dir + "/cpu.max"))
            tighter(coresOfQuota(*text));
    };
    const auto v1 = [&](const std::string& dir) {
        const auto quota = fileText(dir + "/cpu.cfs_quota_us"), period = fileText(dir + "/cpu.cfs_period_us");
        if (quota && period)
            tighter(coresOfQuota(*quota, *period));
    };
    std::ifstream lines("/proc/self/cgroup");
    for (std::string line; std::getline(lines, line);) {
        // id:controllers:path
        const auto first = line.find(':'), second = line.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos)
            continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        const std::string path = line.substr(second + 1);
        // A v2 line has no controllers ("0::/a"). For v1, the added commas make "cpu" match as a
        // whole name, so "cpuset" or "cpuacct" alone doesn't.
        if (controllers.empty()) {
            walkUp("/sys/fs/cgroup", path, v2);
        } else if (("," + controllers + ",").find(",cpu,") != std::string::npos) {
            for (const char* mount : {"/sys/fs/cgroup/cpu", "/sys/fs/cgroup/cpu,cpuacct"})
                walkUp(mount, path, v1);
        }
    }
    return cores;
}

} // namespace

std::optional<int> coresOfQuota(std::string_view quotaUs, std::string_view periodUs)
{
    const auto quota = wholeNumber(quotaUs), period = wholeNumber(periodUs);
    if (!quota || !period || *quota <= 0 || *period <= 0)
        return std::nullopt;
    // Rounds up: 150000 over 100000 gives 2, 50000 gives 1. The clamp comes before the cast, so a
    // huge quota can't overflow int.
    return static_cast<int>(std::clamp<long long>((*quota + *period - 1) / *period, 1, 1 << 20));
}

std::optional<int> coresOfQuota(std::string_view cpuMax)
{
    cpuMax = trimmed(cpuMax);
    const auto space = cpuMax.find(' ');
    if (space == std::string_view::npos)
        return std::nullopt;
    return coresOfQuota(cpuMax.substr(0, space), cpuMax.substr(space + 1));
}

int usableCores()
{
    const int processors = processorsInCpuSet();
    const std::optional<int> quota = cgroupCores();
    return quota ? std::min(processors, *quota) : processors;
}

} // namespace host::raster
