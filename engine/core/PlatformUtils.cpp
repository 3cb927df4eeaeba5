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
#include <cstdio>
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

// Says once per run, for each distinct text, what keeps the data folder from
// being used: on stderr (the log may be the thing that cannot be written), in
// a box where a display is present, and queued for the log.
void reportDataFolderProblem(const VString& text) {
    static std::mutex reportMutex;
    static std::vector<VString> reported;
    {
        const std::lock_guard<std::mutex> lock(reportMutex);
        for (const VString& earlier : reported) {
            if (earlier == text) {
                return;
            }
        }
        reported.push_back(text);
    }
    const std::string utf8 = toUtf8Replacing(text);
    std::fprintf(stderr, "%s\n", utf8.c_str());
    low_level_log(format(U"^(): ^", U"???", text));
    if (!host::messageBoxIsHeadless()) {
        host::MessageBoxW(nullptr, utf8, "Error", host::MB_ICONERROR | host::MB_SETFOREGROUND);
    }
}

// The folder below which nothing is read or written, because a level of it
// cannot be trusted; empty while the data folder is sound.
std::mutex refusedFolderMutex;
std::string refusedFolder;

void setRefusedFolder(const std::string& folder) {
    const std::lock_guard<std::mutex> lock(refusedFolderMutex);
    refusedFolder = folder;
}

// The first problem met on the way down to the data folder.
struct FolderProblem {
    host::FolderTrust trust = host::FolderTrust::kUsable;
    VString level;
    VString reason;
    bool found() const { return trust == host::FolderTrust::kUnusable || trust == host::FolderTrust::kRefused; }
};

void noteFinding(FolderProblem& problem, const VString& level, const host::FolderFinding& finding) {
    if (finding.trust == host::FolderTrust::kTightened) {
        low_level_log(format(U"^(): ^", U"???", format(U"Data folder level '^' ^; its mode is now 0700.", level,
                                                         fromUtf8(finding.reason, true))));
    }
    if (!problem.found() && (finding.trust == host::FolderTrust::kUnusable ||
                             finding.trust == host::FolderTrust::kRefused)) {
        problem = FolderProblem{finding.trust, level, fromUtf8(finding.reason, true)};
    }
}

// Makes (or checks) one level of our own below folder; nothing is made
// inside a level that cannot be trusted.
void addLevel(VString& folder, const char32_t* level, FolderProblem& problem) {
    folder += level;
    if (problem.trust == host::FolderTrust::kRefused) {
        return;
    }
    noteFinding(problem, folder, host::PrepareProgramFolder(toUtf8(folder)));
}

// The data home the user's environment names (created when missing and
// checked with every folder above it), or "." when none is known.
VString dataHome(FolderProblem& problem) {
    std::string home;
    if (!host::SHGetSpecialFolderPathW(nullptr, home, host::CSIDL_COMMON_APPDATA, host::FALSE)) {
        const VString current = getCurrentDirectory();
        if (current != U"Unknown") {
            noteFinding(problem, U".", host::CheckUserFolders(toUtf8(current)));
        }
        return U".";
    }
    VString folder;
    try {
        folder = fromUtf8(home, false);
    } catch (const std::runtime_error&) {
        return U".";
    }
    if (!host::SHGetSpecialFolderPathW(nullptr, home, host::CSIDL_COMMON_APPDATA, host::TRUE)) {
        const int error = errno;
        const std::string reason = pathExists(folder) && !isFolder(folder)
                                       ? std::string("is not a folder")
                                       : "cannot be created (" + toUtf8(VFile::errnoText(error)) + ")";
        noteFinding(problem, folder, host::FolderFinding{host::FolderTrust::kUnusable, reason});
        return folder;
    }
    noteFinding(problem, folder, host::CheckUserFolders(home));
    return folder;
}

void appendDisambiguator(VString& folder, const FolderProblem& problem) {
    if (!hasCommandLineArgument(U"-disambiguator")) {
        return;
    }
    const VString value = getCommandLineValue(U"-disambiguator");
    if (!isSafeDisambiguator(value)) {
        logDisambiguatorRefusal(value, U"only letters, digits, '-' and '_' may name a folder.");
        return;
    }
    if (problem.found()) {
        folder += value + U"/"; // the folder's problem is reported; the name stays as asked
        return;
    }
    // A value too long for a file name (or a level that cannot be made for
    // another reason) would leave the log, settings and crash files without a
    // folder, silently: refused like an unsafe value.
    const VString level = folder + value;
    errno = 0;
    const host::FolderFinding finding = host::PrepareProgramFolder(toUtf8(level));
    const int error = errno;
    if (finding.trust == host::FolderTrust::kUnusable && !isFolder(level)) {
        logDisambiguatorRefusal(value, format(U"the folder cannot be created (^).",
                                              VFile::errnoText(error != 0 ? error : ENOTDIR)));
        return;
    }
    if (finding.trust == host::FolderTrust::kRefused) {
        logDisambiguatorRefusal(value, format(U"the folder ^.", fromUtf8(finding.reason, true)));
        return;
    }
    FolderProblem ignored;
    noteFinding(ignored, level, finding);
    folder = level + U"/";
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
    FolderProblem problem;
    VString folder = dataHome(problem);
    for (const char32_t* level : kDataFolderLevels) {
        addLevel(folder, level, problem);
    }
    folder += U"/";
    appendDisambiguator(folder, problem);
    if (!problem.found()) {
        setRefusedFolder({});
        return folder;
    }
    if (problem.trust == host::FolderTrust::kRefused) {
        setRefusedFolder(toUtf8(problem.level));
        reportDataFolderProblem(format(U"The data folder '^' cannot be used: '^' ^. Nothing is read or written there: "
                                       U"settings, high scores and the log are not kept in this run.",
                                       folder, problem.level, problem.reason));
    } else {
        setRefusedFolder({});
        reportDataFolderProblem(format(U"The data folder '^' cannot be used: '^' ^. Settings, high scores and the log "
                                       U"cannot be saved in this run.",
                                       folder, problem.level, problem.reason));
    }
    return folder;
}

bool isInRefusedFolder(const std::string& nativePath) {
    const std::lock_guard<std::mutex> lock(refusedFolderMutex);
    if (refusedFolder.empty() || nativePath.compare(0, refusedFolder.size(), refusedFolder) != 0) {
        return false;
    }
    return nativePath.size() == refusedFolder.size() || nativePath[refusedFolder.size()] == '/';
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
