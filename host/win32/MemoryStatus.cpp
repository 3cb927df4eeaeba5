/*
 * Answers the memory query with figures the Linux kernel reports: physical memory and swap come
 * from /proc/meminfo, address space from the process's VmSize and its RLIMIT_AS. Both readers turn
 * kilobytes into bytes, so the query itself works in bytes throughout. A figure that cannot be
 * read counts as zero and does not fail the call.
 */
#include "host/win32/MemoryStatus.h"

#include <sys/resource.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

namespace host {
namespace {

// The /proc/meminfo fields in bytes.
std::map<std::string, DWORDLONG> readMemInfo() {
    std::map<std::string, DWORDLONG> fields;
    std::ifstream file("/proc/meminfo");
    std::string name;
    DWORDLONG kilobytes = 0;
    std::string unit;
    // Stops at the first line whose name is not followed by a number; what was read until then is
    // kept.
    while (file >> name >> kilobytes) {
        std::getline(file, unit);
        if (!name.empty() && name.back() == ':') {
            name.pop_back();
        }
        fields[name] = kilobytes * 1024;
    }
    return fields;
}

// Bytes of address space the process has in use (its VmSize).
DWORDLONG usedAddressSpace() {
    std::ifstream file("/proc/self/status");
    std::string line;
    while (std::getline(file, line)) {
        if (line.rfind("VmSize:", 0) == 0) {
            // Skips the seven characters of "VmSize:"; strtoull passes over the blanks and stops
            // at the unit.
            return std::strtoull(line.c_str() + 7, nullptr, 10) * 1024;
        }
    }
    return 0;
}

} // namespace

BOOL GlobalMemoryStatusEx(MEMORYSTATUSEX* status) {
    // A refused call leaves the structure untouched.
    if (status == nullptr || status->dwLength != MEMORYSTATUSEX_SIZE) {
        return FALSE;
    }
    const auto fields = readMemInfo();
    const auto field = [&](const char* key) {
        const auto found = fields.find(key);
        return found == fields.end() ? DWORDLONG{0} : found->second;
    };
    status->ullTotalPhys = field("MemTotal");
    status->ullAvailPhys = field("MemAvailable");
    status->ullTotalPageFile = status->ullTotalPhys + field("SwapTotal");
    status->ullAvailPageFile = status->ullAvailPhys + field("SwapFree");
    // With 16000 in total and 4000 available the load is 100 - 25 = 75. The check for zero
    // prevents a division by zero when MemTotal is missing.
    status->dwMemoryLoad = status->ullTotalPhys == 0
                               ? 0
                               : static_cast<DWORD>(100 - status->ullAvailPhys * 100 / status->ullTotalPhys);
    // A 64-bit process's user address space: 128 TiB, less its limit if one is set.
    DWORDLONG total = DWORDLONG{1} << 47;
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        total = limit.rlim_cur;
    }
    const DWORDLONG used = usedAddressSpace();
    status->ullTotalVirtual = total;
    // The figures are unsigned, so subtracting a larger use would wrap to a huge number.
    status->ullAvailVirtual = used < total ? total - used : 0;
    status->ullAvailExtendedVirtual = 0;
    return TRUE;
}

} // namespace host
