#pragma once
// The disk file: a thin object over a C stream, opened for reading or for
// writing. Failing to open is recorded in lastErrno (callers test it); every
// later failure, a failing flush included, throws std::runtime_error with a
// precise text. Writers that must know their data arrived call close(); a
// failing close left to the destructor, which can lose written data, is shown
// in the error message box.

#include <cstdio>

#include "engine/core/VFileBase.h"
#include "engine/core/VString.h"

class VFile : public VFileBase {
public:
    static constexpr std::int32_t kModeRead = 1;  // "rb"
    static constexpr std::int32_t kModeWrite = 2; // "wb": creates or truncates

    // A file that does not open is recorded in lastErrno, never thrown; a
    // file opened for reading whose length cannot be had throws. A folder
    // does not open for reading.
    VFile(std::int32_t mode, const VString& path);
    VFile(const VFile&) = delete;
    VFile& operator=(const VFile&) = delete;
    ~VFile() override;

    std::uint32_t read(void* buffer, std::uint32_t count, bool mustReadAll) override;
    void seek(std::int32_t position) override;
    void write(const void* buffer, std::uint32_t count) override;
    // Hands the stream's buffer to the system; a failure (a full disk) throws.
    void flush();
    // flush, then asks the system to put the bytes on the disk.
    void sync();
    // Flushes and closes the stream, throwing when either fails, so the
    // caller learns whether every byte arrived. Afterwards the file is bad
    // (EBADF) and the destructor has nothing left to do.
    void close();
    // The text in UTF-8, then CR LF.
    void writeLine(const VString& text);

    // The system's description of an errno value.
    static VString errnoText(int errorNumber);

    // Writes size bytes as the whole new content of path, through path +
    // ".tmp" in the same folder, synced, closed and then renamed over path,
    // so a failure at any step (a full disk, a missing folder) leaves the
    // previous file as it was; the folder is synced after the rename. A
    // ".tmp" left over by a save that was killed is removed first, and the
    // temporary file is created afresh rather than written through whatever
    // stands at its name. Throws std::runtime_error with the reason; the
    // temporary file is gone afterwards either way.
    static void replaceWholeFile(const VString& path, const void* data, std::uint32_t size);

    // Opens a stream for writing, given the native path and the fopen mode
    // ("wb", or "wbx" for a file that must not exist yet). The program's own
    // opener never follows a symbolic link at the name. Tests put in an
    // opener whose stream fails like a full disk; null restores the
    // program's own.
    using WriteOpener = std::FILE* (*)(const char* nativePath, const char* mode);
    static void setWriteOpener(WriteOpener opener);
    // The same for reading ("rb"): tests put in an opener that fails as a
    // damaged disk does; null restores fopen.
    using ReadOpener = std::FILE* (*)(const char* nativePath, const char* mode);
    static void setReadOpener(ReadOpener opener);

    // Named in the message shown when closing a written file fails.
    static VString supportContact;

    VString path;
    std::FILE* stream = nullptr;
    // The position after the last read or seek.
    std::int32_t readCursor = 0;

private:
    // Write mode for replaceWholeFile's temporary file ("wbx"); far from the
    // two public modes, so no caller passes it by mistake.
    static constexpr std::int32_t kModeCreateNew = 0x4000;

    void openForReading(const std::string& nativePath);
    [[noreturn]] void fail(const char32_t* operation);
};
