#pragma once
// Folders and files: the special (known) folders, the program's own path,
// folder creation and file copy, on POSIX calls.

#include "host/win32/Win32Types.h"

#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace host {

// The shared application-data folder. Here it is the user's data home
// ($XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share): a
// folder private to the user is the safe form of one open to all users.
inline constexpr int CSIDL_COMMON_APPDATA = 35;

// Fills path (no trailing '/') and returns TRUE when the folder is known; with
// create set, missing levels are created with mode 0700. FALSE for any other
// csidl, when no home folder is known, or when creation fails.
BOOL SHGetSpecialFolderPathW(HWND owner, std::string& path, int csidl, BOOL create);

// The full path of the running program (the target of /proc/self/exe). The
// module must be null (this process). Returns the length, 0 on failure.
DWORD GetModuleFileNameW(void* module, std::string& path);

// Creates one folder level, private to the user (mode 0700 whatever the
// umask). FALSE when it cannot be created, most often because it exists.
// Security attributes are not modelled: the argument must be null.
BOOL CreateDirectoryW(const std::string& path, const void* securityAttributes);

// Copies a file; with failIfExists FALSE an existing destination is replaced.
// Neither name is followed when it is a symbolic link (such a copy fails), and
// the destination is written as a new file beside it (O_EXCL), synced and
// renamed over it, so a failed copy leaves the old destination whole.
BOOL CopyFileW(const std::string& source, const std::string& destination, BOOL failIfExists);

// Syncs the folder that holds path, so that a rename into it survives a power
// loss. FALSE (errno set) when the folder cannot be opened or synced; a file
// system that cannot sync folders (EINVAL) counts as done.
BOOL SyncParentFolder(const std::string& path);

// Whether a folder may hold the program's files, and why not.
enum class FolderTrust {
    kUsable,
    kTightened, // ours, but open to others: its mode was (or must be) set to 0700
    kUnusable,  // cannot be made, examined or written: nothing can be saved there
    kRefused,   // not to be trusted (another user's, open to others, a link): nothing is read or written there
};
struct FolderFinding {
    FolderTrust trust = FolderTrust::kUsable;
    std::string reason; // for kTightened and kRefused, a phrase such as "belongs to another user"
};

// The levels the program makes for its data must be folders of the user's
// own (not links): another user's level is refused, one of ours that group or
// others may write is to be tightened. info is the level's lstat.
FolderFinding JudgeProgramFolder(const struct stat& info, uid_t user);
// The folders the user chose (the data home and every folder above it) are
// trusted when they belong to the user or to root and nobody else may write
// in them, unless the sticky bit keeps others from moving our entries. A
// folder that only its group may write is nobody else's when that group is
// the user's private one (the usual group of one, named after the user, that
// a umask of 002 leaves writable): groupIsPrivate says so for info.st_gid.
// info is the folder's stat (a link the user made is followed).
FolderFinding JudgeUserFolder(const struct stat& info, uid_t user, bool groupIsPrivate);
// True when the group is the user's private group: the user's own primary
// group, of the user's name, with no other member.
bool IsPrivateGroupOf(gid_t group, uid_t user);

// Makes one level of the program's data folder (mode 0700) or judges the one
// that is there, tightening it to 0700 when it is ours and open to others.
FolderFinding PrepareProgramFolder(const std::string& path);
// Judges an absolute folder and every folder above it.
FolderFinding CheckUserFolders(const std::string& path);

} // namespace host
