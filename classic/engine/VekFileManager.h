#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "classic/engine/ArchiveEntry.h"

namespace classic {

// Gives every loader of the classic program a readable stream for a file name: from the open
// archive's directory once one is open, otherwise from the disk.
class VekFileManager {
public:
    // Receives every fatal failure (function, text, code); the display passes its fatal-error
    // routine. Should the handler return, the failing call throws std::runtime_error with the
    // same text, so no caller ever continues with a missing file.
    using FatalHandler = std::function<void(const std::string& where, const std::string& text, int code)>;

    // The text that switches open() to disk files.
    static constexpr const char* noArchive = "0";

    explicit VekFileManager(FatalHandler fatal = {});
    virtual ~VekFileManager() = default;
    VekFileManager(const VekFileManager&) = delete;
    VekFileManager& operator=(const VekFileManager&) = delete;

    virtual void process() {}

    // Loads an archive directory, replacing the current one; "0" switches to disk files. The
    // directory is checked against the file: a count, name, offset or size that does not fit
    // is fatal and leaves the manager in disk mode with an empty directory.
    void open(const std::string& name);

    // True when a disk search for the name finds anything; wildcards '*' and '?' match as a
    // file search does.
    static bool diskFileExists(const std::string& name);
    // With an archive open only its directory counts (exact bytes); otherwise the disk.
    bool fileExists(const std::string& name) const;
    // Fatal with "Cannot open file <name>" unless fileExists.
    void checkFile(const std::string& name) const;
    // A stream at the file's first byte; the caller owns it. From an archive the stream holds
    // exactly the entry's bytes, so a reader can never run into the next file. When size is
    // given it receives the entry's size field (archive) or the file's length (disk).
    std::unique_ptr<std::istream> openFile(const std::string& name, int* size = nullptr) const;

    uint8_t archiveOpen = 0;
    std::string archivePath;
    std::vector<ArchiveEntry> entries;

private:
    [[noreturn]] void fail(const std::string& where, const std::string& text, int code) const;
    const ArchiveEntry* findEntry(const std::string& name) const;
    void readDirectory(const std::string& path);

    FatalHandler fatal_;
};

}  // namespace classic
