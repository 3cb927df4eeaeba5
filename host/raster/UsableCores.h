#pragma once
// How many cores this process may keep busy: the processors its CPU set
// allows (sched_getaffinity), fewer when a cgroup's CPU quota allows less
// time than that. A process pinned to one core, or given one core's time,
// gets one raster thread: more would only take turns on it.

#include <optional>
#include <string_view>

namespace host::raster {

// At least 1; read from the system each time (a few system calls).
int usableCores();

// The cores a cgroup quota allows: "max 100000" or "150000 100000" (cgroup
// v2 cpu.max: quota, then period, in microseconds), or v1's cfs_quota_us and
// cfs_period_us as given. A quota of part of a core counts as one. Nothing
// for no limit ("max", -1) or a text that is none of these.
std::optional<int> coresOfQuota(std::string_view cpuMax);
std::optional<int> coresOfQuota(std::string_view quotaUs, std::string_view periodUs);

} // namespace host::raster
