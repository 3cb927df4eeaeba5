/*
 * Finds and creates data folders, copies files by way of a temporary one, and judges whether
 * folders are private enough to use. Judging is split in two: the Judge functions decide from a
 * stat record alone, while PrepareProgramFolder and CheckUserFolders gather that record, act on
 * the verdict and word the reason. Failures of the copying calls are reported through errno, so
 * clean-up takes care to preserve it.
 */
#include "host/win32/Win32Folders.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <pwd.h>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace host {
namespace {

constexpr mode_t kPrivateFolderMode = 0700;

// A NUL inside would cut the path short at the system call.
bool hasNul(const std::string& path) {
    return path.find('\0') != std::string::npos;
}

// Used to skip relative values of the environment variables, which would otherwise depend on the
// working directory.
bool isAbsolute(const char* path) {
    return path != nullptr && path[0] == '/';
}

// XDG_DATA_HOME wins when absolute; otherwise HOME "/home/u" gives "/home/u/.local/share". Empty
// when neither is usable.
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

// Creates one level, so the parent must exist. An existing folder counts as failure, with errno
// left as mkdir set it, which PrepareProgramFolder relies on.
bool makeFolder(const std::string& path) {
    if (mkdir(path.c_str(), kPrivateFolderMode) != 0) {
        return false;
    }
    // The umask may have taken bits away; the folder must be usable by its owner.
    chmod(path.c_str(), kPrivateFolderMode);
    return true;
}

// Follows links, so a link to a folder counts as one.
bool isFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Creates every missing level of an absolute path.
bool makeFolderLevels(const std::string& path) {
    // Starting at 1 steps over the root slash. "/home/u/data" is handled as "/home", "/home/u",
    // then the whole path, when the search returns npos.
    for (std::size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
        const std::string level = path.substr(0, slash);
        // The second look covers another process creating the level between the first look and
        // mkdir.
        if (!isFolder(level) && !makeFolder(level) && !isFolder(level)) {
            return false;
        }
        if (slash == std::string::npos) {
            return true;
        }
    }
}

// Keeps errno across the clean-up calls that follow a failure.
BOOL failKeepingErrno(int descriptor, const std::string& unlinkPath) {
    const int error = errno;
    if (descriptor >= 0) {
        close(descriptor);
    }
    if (!unlinkPath.empty()) {
        unlink(unlinkPath.c_str());
    }
    errno = error;
    return FALSE;
}

// A write may take fewer bytes than asked, so it continues from where the last one ended until all
// are out.
bool writeAll(int descriptor, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t written = write(descriptor, bytes, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            // A write of 0 bytes sets no errno, so one is supplied; retrying instead could loop
            // forever.
            if (written == 0) {
                errno = EIO;
            }
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Copies every byte of source into destination; false with errno on failure.
bool copyBytes(int source, int destination) {
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(source, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return false;
        }
        if (got == 0) {
            return true;
        }
        if (!writeAll(destination, buffer, static_cast<std::size_t>(got))) {
            return false;
        }
    }
}

constexpr mode_t kWritableByOthers = S_IWGRP | S_IWOTH;

FolderFinding finding(FolderTrust trust, const char* reason) {
    return FolderFinding{trust, reason};
}

} // namespace

// The path argument is changed only on success. Without create, the folder is named but need not
// exist.
BOOL SHGetSpecialFolderPathW(HWND, std::string& path, int csidl, BOOL create) {
    if (csidl != CSIDL_COMMON_APPDATA) {
        return FALSE;
    }
    std::string folder = userDataHome();
    // "/data//" becomes "/data", while "/" alone is kept.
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

// Only the running program itself, named by a null module, is supported. The result is the length
// in bytes, 0 on failure.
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

// Writes a complete copy under a temporary name and then renames it, so the destination shows
// either its former content or all of the new one. It must therefore be in a folder where files
// can be created.
BOOL CopyFileW(const std::string& source, const std::string& destination, BOOL failIfExists) {
    if (hasNul(source) || hasNul(destination) || destination.empty()) {
        errno = EINVAL;
        return FALSE;
    }
    struct stat existing {};
    // lstat does not follow links, so even a dangling link counts as an existing destination.
    if (failIfExists && lstat(destination.c_str(), &existing) == 0) {
        errno = EEXIST;
        return FALSE;
    }
    // O_NOFOLLOW makes the open fail when the source's last component is a symbolic link.
    const int input = open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (input < 0) {
        return FALSE;
    }
    // Examined through the open descriptor, so the file judged is the very one that is read.
    struct stat info {};
    if (fstat(input, &info) != 0 || !S_ISREG(info.st_mode)) {
        errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        return failKeepingErrno(input, {});
    }
    // A new file of our own beside the destination: whatever stands at the
    // temporary name (a link, a file left by a killed copy) is removed, never
    // written through.
    const std::string temporary = destination + ".tmp";
    if (unlink(temporary.c_str()) != 0 && errno != ENOENT) {
        return failKeepingErrno(input, {});
    }
    // O_EXCL fails if something has appeared at the name since the unlink, so this descriptor
    // belongs to a newly made file. The umask narrows the 0666.
    const int output = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (output < 0) {
        return failKeepingErrno(input, {});
    }
    // Flushed before the rename; otherwise a crash could leave the final name on a file whose data
    // never reached the disk.
    if (!copyBytes(input, output) || fsync(output) != 0) {
        close(input);
        return failKeepingErrno(output, temporary);
    }
    close(input);
    // Closing can report a late write error, so it is checked before the rename. The descriptor is
    // given up either way, hence the -1 below.
    if (close(output) != 0 || rename(temporary.c_str(), destination.c_str()) != 0) {
        return failKeepingErrno(-1, temporary);
    }
    return SyncParentFolder(destination);
}

// Flushes the folder that holds the path, since a rename is an entry in the folder and not covered
// by syncing the file.
BOOL SyncParentFolder(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // "a.txt" gives ".", "/a.txt" gives "/", and "/x/a.txt" gives "/x".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        return FALSE;
    }
    // EINVAL means the file system cannot sync a folder, which is tolerated.
    if (fsync(descriptor) != 0 && errno != EINVAL) {
        return failKeepingErrno(descriptor, {});
    }
    close(descriptor);
    return TRUE;
}

// Expects a record from lstat, as stat would hide a link. The refusals come before the mode test,
// so only a real folder of the user's own is reported as one to tighten.
FolderFinding JudgeProgramFolder(const struct stat& info, uid_t user) {
    if (S_ISLNK(info.st_mode)) {
        return finding(FolderTrust::kRefused, "is a symbolic link");
    }
    if (!S_ISDIR(info.st_mode)) {
        return finding(FolderTrust::kRefused, "is not a folder");
    }
    if (info.st_uid != user) {
        return finding(FolderTrust::kRefused, "belongs to another user");
    }
    if ((info.st_mode & kWritableByOthers) != 0) {
        return finding(FolderTrust::kTightened, "was writable by group or others");
    }
    return {};
}

// Expects a record from stat, so links are judged by their target. Root is accepted as owner
// beside the user, since system folders such as "/" belong to it.
FolderFinding JudgeUserFolder(const struct stat& info, uid_t user, bool groupIsPrivate) {
    if (!S_ISDIR(info.st_mode)) {
        return finding(FolderTrust::kRefused, "is not a folder");
    }
    if (info.st_uid != user && info.st_uid != 0) {
        return finding(FolderTrust::kRefused, "belongs to another user");
    }
    // Drops the group bit when the group holds nobody else: mode 0775 then leaves no writers,
    // while 0777 still leaves the bit for others.
    const mode_t writers = (info.st_mode & kWritableByOthers) & (groupIsPrivate ? ~mode_t(S_IWGRP) : ~mode_t(0));
    // The sticky bit, as on a 1777 folder, keeps users from removing or renaming entries they do
    // not own, so shared writing is accepted there.
    if (writers != 0 && (info.st_mode & S_ISVTX) == 0) {
        return finding(FolderTrust::kRefused, "is writable by group or others");
    }
    return {};
}

// True when the group is the user's primary one, bears the user's name and lists no other member.
// A failed lookup gives false, so the group is then treated as shared.
bool IsPrivateGroupOf(gid_t group, uid_t user) {
    std::vector<char> buffer(16384);
    struct passwd account {};
    struct passwd* foundAccount = nullptr;
    // Each lookup gets its own half of the buffer, 8192 bytes, because the account's name points
    // into the first half and is still compared after the second lookup.
    if (getpwuid_r(user, &account, buffer.data(), buffer.size() / 2, &foundAccount) != 0 ||
        foundAccount == nullptr || account.pw_gid != group) {
        return false;
    }
    struct group entry {};
    struct group* foundGroup = nullptr;
    char* groupBuffer = buffer.data() + buffer.size() / 2;
    if (getgrgid_r(group, &entry, groupBuffer, buffer.size() / 2, &foundGroup) != 0 || foundGroup == nullptr ||
        std::strcmp(entry.gr_name, account.pw_name) != 0) {
        return false;
    }
    for (char** member = entry.gr_mem; member != nullptr && *member != nullptr; ++member) {
        if (std::strcmp(*member, account.pw_name) != 0) {
            return false;
        }
    }
    return true;
}

FolderFinding PrepareProgramFolder(const std::string& path) {
    if (path.empty() || hasNul(path)) {
        return finding(FolderTrust::kRefused, "is not a valid folder name");
    }
    if (makeFolder(path)) {
        return {};
    }
    // Saved because lstat may overwrite it, and the reason should tell why creation failed.
    const int createError = errno;
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) {
        return FolderFinding{FolderTrust::kUnusable, "cannot be created (" + std::string(strerror(createError)) + ")"};
    }
    FolderFinding judged = JudgeProgramFolder(info, geteuid());
    // Only a folder judged to be the user's own gets here, so the mode change stays within it.
    if (judged.trust == FolderTrust::kTightened && chmod(path.c_str(), kPrivateFolderMode) != 0) {
        return FolderFinding{FolderTrust::kRefused, "is writable by group or others and cannot be made private (" +
                                                        std::string(strerror(errno)) + ")"};
    }
    // Tested after the tightening, so it sees the final mode. A refused folder keeps its own, more
    // telling reason.
    if (judged.trust != FolderTrust::kRefused && access(path.c_str(), W_OK | X_OK) != 0) {
        return FolderFinding{FolderTrust::kUnusable, "cannot be written (" + std::string(strerror(errno)) + ")"};
    }
    // A tightened folder is still reported as such, so the caller can tell that it had been open
    // to others.
    return judged;
}

// Judges the folder and then each parent up to the root, because whoever can write to a parent
// could replace what lies below. The first finding that is not usable ends the walk.
FolderFinding CheckUserFolders(const std::string& path) {
    if (path.empty() || path[0] != '/' || hasNul(path)) {
        return finding(FolderTrust::kRefused, "is not an absolute folder name");
    }
    const uid_t user = geteuid();
    std::string level = path;
    for (;;) {
        struct stat info {};
        if (stat(level.c_str(), &info) != 0) {
            return FolderFinding{FolderTrust::kUnusable, "cannot be examined (" + std::string(strerror(errno)) + ")"};
        }
        FolderFinding judged = JudgeUserFolder(info, user, IsPrivateGroupOf(info.st_gid, user));
        if (judged.trust != FolderTrust::kUsable) {
            if (level != path) {
                // Names the parent at fault, as in "lies in /srv, which is writable by group or
                // others".
                judged.reason = "lies in " + level + ", which " + judged.reason;
            }
            return judged;
        }
        if (level == "/") {
            return {};
        }
        const std::size_t slash = level.rfind('/');
        // "/home/u" goes to "/home"; there the slash is at 0, and cutting would leave an empty
        // path, so "/" is set instead.
        level = slash == 0 ? "/" : level.substr(0, slash);
    }
}

} // namespace host
