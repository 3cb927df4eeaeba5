/*
 * Builds a list of the current user's processes from a /proc-style folder and lets callers step
 * through it. Taking a snapshot filters the numbered subfolders by owner, parses their status and
 * finds an executable name; later calls read just the stored copy. Open snapshots are recorded in
 * a set under one mutex, and a handle is checked against that set before use. A snapshot stays
 * allocated until it is closed.
 */
#include "host/win32/Toolhelp.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <vector>

namespace host {

std::string toolhelpProcFolder = "/proc";

namespace {

// The entries are fixed once the snapshot is taken; next is the index of the entry to hand out, so
// callers sharing a handle also share the position.
struct Snapshot {
    std::vector<PROCESSENTRY32W> entries;
    std::size_t next = 0;
};

std::mutex& snapshotMutex() {
    static std::mutex mutex;
    return mutex;
}

std::set<Snapshot*>& openSnapshots() {
    static std::set<Snapshot*> snapshots;
    return snapshots;
}

std::string procPath(const std::string& pid, const char* item) {
    return toolhelpProcFolder + "/" + pid + "/" + item;
}

// "/usr/bin/tool" gives "tool", a name without a slash is returned whole, and a path ending in a
// slash gives an empty name.
std::string fileNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The executable's name: the target of exe where it may be read (our own
// processes), else the first word of the command line. A replaced or deleted
// executable keeps its old name.
std::string executableNameOf(const std::string& pid) {
    std::error_code error;
    std::string target = std::filesystem::read_symlink(procPath(pid, "exe"), error).string();
    if (!error && !target.empty()) {
        const std::string deleted = " (deleted)";
        // The strict size test keeps a name that consists of the suffix alone from becoming empty.
        // "/opt/game (deleted)" is cut by 10 characters to "/opt/game".
        if (target.size() > deleted.size() && target.compare(target.size() - deleted.size(), deleted.size(), deleted) == 0) {
            target.resize(target.size() - deleted.size());
        }
        return fileNameOf(target);
    }
    std::ifstream commandLine(procPath(pid, "cmdline"), std::ios::binary);
    std::string first;
    // Arguments in cmdline are separated by NUL, so this reads the first one. A missing or empty
    // file leaves the name empty, and the snapshot then drops the process.
    std::getline(commandLine, first, '\0');
    return fileNameOf(first);
}

// The fields of <pid>/stat after the command name, which is in parentheses
// and may itself hold blanks and parentheses: state, parent, process group,
// session, ..., and the thread count as the 18th.
bool readStat(const std::string& pid, PROCESSENTRY32W& entry) {
    std::ifstream file(procPath(pid, "stat"));
    std::string text;
    std::getline(file, text);
    // The last parenthesis ends the name: in "42 (a) b) S 1 ..." a search from the front would
    // stop inside it.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) {
        return false;
    }
    std::istringstream fields(text.substr(close + 1));
    std::string state, skipped;
    unsigned long parent = 0, group = 0, session = 0;
    long threads = 0;
    fields >> state >> parent >> group >> session;
    // Four fields are read above; skipping 13 more makes the next one the 18th.
    for (int i = 0; i < 13; ++i) {
        fields >> skipped;
    }
    fields >> threads;
    // A short or malformed line also ends here, before anything is stored in the entry.
    if (!fields || state == "Z" || state == "X") {
        return false; // ended: nothing runs there any more
    }
    entry.th32ParentProcessID = static_cast<DWORD>(parent);
    entry.processGroupId = static_cast<DWORD>(group);
    entry.sessionId = static_cast<DWORD>(session);
    entry.cntThreads = static_cast<DWORD>(threads);
    return true;
}

// /proc/<pid> belongs to the process's effective user.
bool ownedByCurrentUser(const std::string& pid) {
    struct stat info {};
    return stat(procPath(pid, "").c_str(), &info) == 0 && info.st_uid == geteuid();
}

// Tells process folders from the others in /proc: "42" passes, "self", "." and an empty name do
// not.
bool isNumber(const char* text) {
    if (*text == 0) {
        return false;
    }
    for (; *text != 0; ++text) {
        if (std::isdigit(static_cast<unsigned char>(*text)) == 0) {
            return false;
        }
    }
    return true;
}

// Compares the pointer value without following it, so null, INVALID_HANDLE_VALUE and closed
// handles give null. The caller must hold the snapshot mutex, also while using the result.
Snapshot* snapshotOf(HANDLE handle) {
    auto* snapshot = static_cast<Snapshot*>(handle);
    return openSnapshots().count(snapshot) != 0 ? snapshot : nullptr;
}

BOOL fillEntry(Snapshot* snapshot, PROCESSENTRY32W* entry) {
    if (snapshot == nullptr || entry == nullptr || entry->dwSize != PROCESSENTRY32W_SIZE ||
        snapshot->next >= snapshot->entries.size()) {
        return FALSE;
    }
    *entry = snapshot->entries[snapshot->next++];
    // The copied entry carries the right dwSize, so the caller can pass the same record again for
    // the next one.
    return TRUE;
}

} // namespace

HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD processId) {
    if (flags != TH32CS_SNAPPROCESS) {
        return INVALID_HANDLE_VALUE;
    }
    DIR* folder = opendir(toolhelpProcFolder.c_str());
    if (folder == nullptr) {
        return INVALID_HANDLE_VALUE;
    }
    auto* snapshot = new Snapshot;
    while (const dirent* item = readdir(folder)) {
        if (!isNumber(item->d_name) || !ownedByCurrentUser(item->d_name)) {
            continue;
        }
        PROCESSENTRY32W entry;
        entry.dwSize = PROCESSENTRY32W_SIZE;
        entry.th32ProcessID = static_cast<DWORD>(std::strtoul(item->d_name, nullptr, 10));
        // A process may end between the folder listing and this read; it is then left out and the
        // scan goes on.
        if (!readStat(item->d_name, entry)) {
            continue;
        }
        entry.szExeFile = executableNameOf(item->d_name);
        if (!entry.szExeFile.empty()) {
            snapshot->entries.push_back(entry);
        }
    }
    closedir(folder);
    // Locked only now: until it is in the set, no other thread can know the snapshot, so the slow
    // scan needs no lock.
    std::lock_guard<std::mutex> lock(snapshotMutex());
    openSnapshots().insert(snapshot);
    return snapshot;
}

BOOL Process32FirstW(HANDLE snapshot, PROCESSENTRY32W* entry) {
    std::lock_guard<std::mutex> lock(snapshotMutex());
    Snapshot* found = snapshotOf(snapshot);
    if (found != nullptr) {
        // Rewinds, so a caller can go through the same snapshot again.
        found->next = 0;
    }
    return fillEntry(found, entry);
}

BOOL Process32NextW(HANDLE snapshot, PROCESSENTRY32W* entry) {
    std::lock_guard<std::mutex> lock(snapshotMutex());
    return fillEntry(snapshotOf(snapshot), entry);
}

BOOL closeSnapshotHandle(HANDLE snapshot) {
    std::lock_guard<std::mutex> lock(snapshotMutex());
    Snapshot* found = snapshotOf(snapshot);
    if (found == nullptr) {
        return FALSE;
    }
    openSnapshots().erase(found);
    delete found;
    return TRUE;
}

// Negative, zero or positive by the first differing folded byte: "abc" against "ABD" gives -1.
// When one is a prefix of the other, the shorter sorts first.
int _wcsicmp(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb) {
            return ca - cb;
        }
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace host
