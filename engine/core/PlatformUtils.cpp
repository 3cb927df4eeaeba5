#include "engine/core/PlatformUtils.h"

#include "engine/core/Format.h"
#include "engine/core/Logger.h"
#include "engine/core/VFile.h"
#include "host/win32/MessageBox.h"
#include "host/win32/Win32Clocks.h"
#include "host/win32/Win32Folders.h"
#include "host/win32/Win32SystemInfo.h"

#include <bit>
#include <cerrno>
#include <ctime>
#include <mutex>
#include <stdexcept>
#include <sys/stat.h>
#include <utility>
#include <unistd.h>

std::vector<VString> commandLineArguments;

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
// File-time ticks (100 ns) from 1601-01-01 to 1970-01-01, and per second.
constexpr std::int64_t kUnixEpochInFileTimeTicks = 116444736000000000LL;
constexpr std::int64_t kFileTimeTicksPerSecond = 10000000LL;

struct VersionName {
    std::uint32_t major;
    std::uint32_t minor;
    std::uint32_t platformId; // 0: any
    const char32_t* name;
};

// Tried in this order; 4.0 needs the platform id to tell 95 from NT 4.0.
constexpr VersionName kVersionNames[] = {
    {4, 0, 1, U"Win95"},      {4, 10, 0, U"Win98"},    {4, 90, 0, U"WinMe"},  {4, 0, 2, U"WinNT40"},
    {3, 51, 0, U"WinNT351"},  {5, 0, 0, U"Win2000"},   {5, 1, 0, U"WinXP"},   {5, 2, 0, U"Win2003"},
    {6, 0, 0, U"WinVista"},   {6, 1, 0, U"Win7"},      {6, 2, 0, U"Win8"},    {6, 3, 0, U"Win81"},
    {10, 0, 0, U"Win10"},
};

// The folder levels below the data home.
constexpr const char32_t* kDataFolderLevels[] = {U"/Halvorn", U"/VN1", U"/hv", U"/2"};

bool isAsciiLetterOrDigit(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9');
}

VString dataHomeOrCurrentFolder() {
    std::string home;
    if (!host::SHGetSpecialFolderPathW(nullptr, home, host::CSIDL_COMMON_APPDATA, host::TRUE)) {
        return U".";
    }
    try {
        return fromUtf8(home, false);
    } catch (const std::runtime_error&) {
        return U".";
    }
}

bool isFolder(const VString& path) {
    struct stat info {};
    return ::stat(toUtf8(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The folder is asked for many times a run; a refused value is said once.
// The logger may not exist yet (it asks for this folder itself).
void logDisambiguatorRefusal(const VString& value, const VString& reason) {
    static std::mutex refusalMutex;
    static VString refusedValue;
    const std::lock_guard<std::mutex> lock(refusalMutex);
    if (std::exchange(refusedValue, value) != value) {
        low_level_log(format(U"^(): ^", U"???", format(U"Ignored -disambiguator \"^\": ^", value, reason)));
    }
}

void appendDisambiguator(VString& folder) {
    if (!hasCommandLineArgument(U"-disambiguator")) {
        return;
    }
    const VString value = getCommandLineValue(U"-disambiguator");
    if (!isSafeDisambiguator(value)) {
        logDisambiguatorRefusal(value, U"only letters, digits, '-' and '_' may name a folder.");
        return;
    }
    // A value too long for a file name (or a level that cannot be made for
    // another reason) would leave the log, settings and crash files without a
    // folder, silently: refused like an unsafe value.
    const VString level = folder + value;
    errno = 0;
    createDirectory(level);
    const int error = errno;
    if (!isFolder(level)) {
        logDisambiguatorRefusal(value, format(U"the folder cannot be created (^).",
                                              VFile::errnoText(error != 0 ? error : ENOTDIR)));
        return;
    }
    folder = level + U"/";
}

// A message box must show something even for a text that cannot be encoded.
std::string toUtf8Replacing(const VString& text) {
    VString clean = text;
    for (char32_t& c : clean) {
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            c = 0xFFFD;
        }
    }
    return toUtf8(clean);
}

std::int64_t computeTimeZoneOffsetAtStart() {
    static const std::int64_t offset = timeZoneOffsetAt(getCurrentTime());
    return offset;
}
// Forces the computation during static initialisation, before main runs.
const std::int64_t timeZoneOffsetTakenEarly = computeTimeZoneOffsetAtStart();

} // namespace

VString windowsVersionName(std::uint32_t major, std::uint32_t minor, std::uint32_t platformId) {
    for (const auto& entry : kVersionNames) {
        if (entry.major == major && entry.minor == minor &&
            (entry.platformId == 0 || entry.platformId == platformId)) {
            return entry.name;
        }
    }
    return U"Win???";
}

VString getWindowsVersionName() {
    host::OSVERSIONINFOW info;
    info.dwOSVersionInfoSize = host::OSVERSIONINFOW_SIZE;
    if (!host::GetVersionExW(&info)) {
        return U"Win???";
    }
    return windowsVersionName(info.dwMajorVersion, info.dwMinorVersion, info.dwPlatformId);
}

VString makeBuildString(std::int32_t major, std::int32_t minor, const VString& platform, std::int32_t bits) {
    return format(U"^ v^.^^ ^ ^-bit ^ ^", U"VN1", major, minor, U"hv", platform, bits, U"REL", U"DX11");
}

VString getBuildString() {
    return makeBuildString(2, 1, U"WIN", 32);
}

VString getDataFolder() {
    VString folder = dataHomeOrCurrentFolder();
    for (const char32_t* level : kDataFolderLevels) {
        folder += level;
        createDirectory(folder);
    }
    folder += U"/";
    appendDisambiguator(folder);
    return folder;
}

void createDirectory(const VString& path) {
    // The created folder is private to the user (mode 0700), the safe form of
    // a shared folder that every account may write.
    host::CreateDirectoryW(toUtf8(path), nullptr);
}

bool isSafeDisambiguator(const VString& value) {
    for (char32_t c : value) {
        if (!isAsciiLetterOrDigit(c) && c != U'-' && c != U'_') {
            return false;
        }
    }
    return true;
}

VString getProgramDirectory() {
    std::string path;
    host::GetModuleFileNameW(nullptr, path);
    const VString full = fromUtf8(path, true);
    const std::size_t slash = full.rfind(U'/');
    return slash == VString::npos ? full : full.substr(0, slash);
}

VString getProgramDirectoryWithSlash() {
    return getProgramDirectory() + U"/";
}

VString getCurrentDirectory() {
    char buffer[1024];
    if (getcwd(buffer, sizeof buffer) == nullptr) {
        return U"Unknown";
    }
    try {
        return fromUtf8(buffer, false);
    } catch (const std::runtime_error&) {
        return U"Unknown";
    }
}

bool hasCommandLineArgument(const VString& text) {
    for (const VString& argument : commandLineArguments) {
        if (argument == text) {
            return true;
        }
    }
    return false;
}

VString getCommandLineValue(const VString& text) {
    for (std::size_t i = 0; i < commandLineArguments.size(); ++i) {
        if (commandLineArguments[i] == text) {
            return i + 1 < commandLineArguments.size() ? commandLineArguments[i + 1] : VString();
        }
    }
    return VString();
}

bool fileExists(const VString& path) {
    VFile file(VFile::kModeRead, path);
    return file.lastErrno == 0;
}

bool pathExists(const VString& path) {
    std::string nativePath;
    try {
        nativePath = toUtf8(path);
    } catch (const std::runtime_error&) {
        return false; // no file can have a name that has no UTF-8 form
    }
    if (nativePath.find('\0') != std::string::npos)
        return false; // nor one with a NUL in it
    struct stat info {};
    return ::stat(nativePath.c_str(), &info) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

void copyFile(const VString& source, const VString& destination) {
    host::CopyFileW(toUtf8(source), toUtf8(destination), host::FALSE);
}

void sleepMs(std::uint32_t milliseconds) {
    host::Sleep(milliseconds);
}

WallClock wallClockFromFileTime(std::uint64_t fileTimeTicks) {
    const std::int64_t ticks = static_cast<std::int64_t>(fileTimeTicks) - kUnixEpochInFileTimeTicks;
    const std::int64_t seconds = ticks / kFileTimeTicksPerSecond;
    const auto microseconds = static_cast<std::int32_t>((ticks - seconds * kFileTimeTicksPerSecond) / 10);
    return WallClock{seconds, microseconds};
}

WallClock getWallClock() {
    host::FILETIME fileTime;
    host::GetSystemTimeAsFileTime(&fileTime);
    return wallClockFromFileTime((std::uint64_t{fileTime.dwHighDateTime} << 32) | fileTime.dwLowDateTime);
}

std::int64_t getCurrentTime() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

void getLocalDate(std::int64_t time, std::int32_t* month, std::int32_t* day) {
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) {
        return;
    }
    if (month != nullptr) {
        *month = local.tm_mon + 1;
    }
    if (day != nullptr) {
        *day = local.tm_mday;
    }
}

VString formatUtcTime(std::int64_t time) {
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm utc{};
    char buffer[256];
    if (gmtime_r(&t, &utc) == nullptr || std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H.%M.%S", &utc) == 0) {
        return VString();
    }
    return fromUtf8(buffer, false);
}

std::int64_t timeZoneOffsetAt(std::int64_t time) {
    const std::time_t midnight = static_cast<std::time_t>((time / kSecondsPerDay) * kSecondsPerDay);
    std::tm local{};
    if (localtime_r(&midnight, &local) == nullptr) {
        return 0;
    }
    std::int64_t offset = local.tm_sec + 60 * (local.tm_min + 60 * local.tm_hour);
    // West of Greenwich the local clock shows the previous evening.
    if (offset >= 43201) {
        offset -= kSecondsPerDay;
    }
    return offset;
}

std::int64_t getTimeZoneOffset() {
    return computeTimeZoneOffsetAtStart();
}

std::uint64_t makeRandomSeed(std::int32_t salt) {
    const auto widenedSalt = static_cast<std::uint64_t>(static_cast<std::int64_t>(salt));
    const auto calendar = static_cast<std::uint64_t>(getCurrentTime());
    const double clockSeconds = static_cast<double>(host::timeGetTime()) / 1000.0;
    return widenedSalt ^ calendar ^ std::bit_cast<std::uint64_t>(clockSeconds);
}

void showErrorBox(const VString& text) {
    // The owner would be the foreground window; boxes here are modal to the
    // whole program, so none is needed.
    host::MessageBoxW(nullptr, toUtf8Replacing(text), "Error", host::MB_ICONERROR | host::MB_SETFOREGROUND);
}
