#include "host/win32/Win32Folders.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace host {
namespace {

constexpr mode_t kPrivateFolderMode = 0700;

// A NUL inside would cut the path short at the system call.
bool hasNul(const std::string& path) {
    return path.find('\0') != std::string::npos;
}

bool isAbsolute(const char* path) {
    return path != nullptr && path[0] == '/';
}

std::string userDataHome() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (isAbsolute(dataHome)) {
        return dataHome;
    }
    const char* home = std::getenv("HOME");
    if (isAbsolute(home)) {
        return std::string(home) + "/.local/share";
    }
    return {};
}

bool makeFolder(const std::string& path) {
    if (mkdir(path.c_str(), kPrivateFolderMode) != 0) {
        return false;
    }
    // The umask may have taken bits away; the folder must be usable by its owner.
    chmod(path.c_str(), kPrivateFolderMode);
    return true;
}

bool isFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Creates every missing level of an absolute path.
bool makeFolderLevels(const std::string& path) {
    for (std::size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
        const std::string level = path.substr(0, slash);
        if (!isFolder(level) && !makeFolder(level) && !isFolder(level)) {
            return false;
        }
        if (slash == std::string::npos) {
            return true;
        }
    }
}

} // namespace

BOOL SHGetSpecialFolderPathW(HWND, std::string& path, int csidl, BOOL create) {
    if (csidl != CSIDL_COMMON_APPDATA) {
        return FALSE;
    }
    std::string folder = userDataHome();
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    if (folder.empty()) {
        return FALSE;
    }
    if (create && !makeFolderLevels(folder)) {
        return FALSE;
    }
    path = folder;
    return TRUE;
}

DWORD GetModuleFileNameW(void* module, std::string& path) {
    if (module != nullptr) {
        return 0;
    }
    std::error_code error;
    const std::filesystem::path target = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return 0;
    }
    path = target.string();
    return static_cast<DWORD>(path.size());
}

BOOL CreateDirectoryW(const std::string& path, const void* securityAttributes) {
    if (securityAttributes != nullptr || path.empty() || hasNul(path)) {
        return FALSE;
    }
    return makeFolder(path) ? TRUE : FALSE;
}

BOOL CopyFileW(const std::string& source, const std::string& destination, BOOL failIfExists) {
    if (hasNul(source) || hasNul(destination)) {
        return FALSE;
    }
    const auto options = failIfExists ? std::filesystem::copy_options::none
                                      : std::filesystem::copy_options::overwrite_existing;
    std::error_code error;
    const bool copied = std::filesystem::copy_file(source, destination, options, error);
    return copied && !error ? TRUE : FALSE;
}

} // namespace host
