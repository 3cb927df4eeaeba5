#pragma once
// The disk file: a thin object over a C stream, opened for reading or for
// writing. Failing to open is recorded in lastErrno (callers test it); every
// later failure throws std::runtime_error with a precise text, and a failing
// close, which can lose written data, is shown in the error message box.

#include <cstdio>

#include "engine/core/VFileBase.h"
#include "engine/core/VString.h"

class VFile : public VFileBase {
public:
    static constexpr std::int32_t kModeRead = 1;  // "rb"
    static constexpr std::int32_t kModeWrite = 2; // "wb": creates or truncates

    // Never throws for a file that cannot be opened (see lastErrno); throws
    // when the size of a file opened for reading cannot be found. A folder
    // does not open for reading.
    VFile(std::int32_t mode, const VString& path);
    VFile(const VFile&) = delete;
    VFile& operator=(const VFile&) = delete;
    ~VFile() override;

    std::uint32_t read(void* buffer, std::uint32_t count, bool mustReadAll) override;
    void seek(std::int32_t position) override;
    void write(const void* buffer, std::uint32_t count) override;
    void flush();
    // The text in UTF-8, then CR LF.
    void writeLine(const VString& text);

    // The system's description of an errno value.
    static VString errnoText(int errorNumber);

    // Named in the message shown when closing a written file fails.
    static VString supportContact;

    VString path;
    std::FILE* stream = nullptr;
    // The position after the last read or seek.
    std::int32_t readCursor = 0;

private:
    void openForReading(const std::string& nativePath);
};
