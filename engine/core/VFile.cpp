#include "engine/core/VFile.h"

#include "engine/core/Format.h"
#include "engine/core/PlatformUtils.h"
#include "host/win32/Win32Folders.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

VString VFile::supportContact = U"support@halvorn.example";

namespace {

// Files are written only as files of our own: a symbolic link planted at the
// name is not followed (the open fails with ELOOP), and a file that must be
// new ("wbx") is created with O_EXCL. The mode is fopen's (the umask decides).
std::FILE* openForWriting(const char* nativePath, const char* mode) {
    const bool mustBeNew = std::strchr(mode, 'x') != nullptr;
    const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (mustBeNew ? O_EXCL : O_TRUNC);
    const int descriptor = ::open(nativePath, flags, 0666);
    if (descriptor < 0) {
        return nullptr;
    }
    std::FILE* stream = ::fdopen(descriptor, "wb");
    if (stream == nullptr) {
        const int error = errno;
        ::close(descriptor);
        errno = error;
    }
    return stream;
}

std::FILE* openWithFopen(const char* nativePath, const char* mode) { return std::fopen(nativePath, mode); }

VFile::WriteOpener writeOpener = &openForWriting;
VFile::ReadOpener readOpener = &openWithFopen;

[[noreturn]] void throwText(const VString& text) {
    throw std::runtime_error(toUtf8(text));
}

bool isFolder(std::FILE* stream) {
    struct stat info {};
    return fstat(fileno(stream), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

VString VFile::errnoText(int errorNumber) {
    char buffer[256];
    // The GNU form returns the text, which may or may not live in buffer.
    const char* text = strerror_r(errorNumber, buffer, sizeof buffer);
    return fromUtf8(text, false);
}

VFile::VFile(std::int32_t mode, const VString& path) : path(path) {
    std::string nativePath;
    try {
        nativePath = toUtf8(path);
    } catch (const std::runtime_error&) {
        nativePath.clear();
    }
    // A NUL would silently cut the path short; no file has such a name.
    if (nativePath.empty() != path.empty() || nativePath.find('\0') != std::string::npos) {
        lastErrno = EINVAL;
        return;
    }
    // A data folder that another user could change is neither read nor written.
    if (isInRefusedFolder(nativePath)) {
        lastErrno = EACCES;
        return;
    }
    if (mode == kModeRead) {
        openForReading(nativePath);
    } else if (mode == kModeWrite || mode == kModeCreateNew) {
        errno = 0;
        stream = writeOpener(nativePath.c_str(), mode == kModeWrite ? "wb" : "wbx");
        if (stream == nullptr) {
            lastErrno = errno != 0 ? errno : EIO;
        }
    } else {
        lastErrno = EINVAL;
    }
}

void VFile::openForReading(const std::string& nativePath) {
    errno = 0;
    stream = readOpener(nativePath.c_str(), "rb");
    if (stream == nullptr) {
        lastErrno = errno != 0 ? errno : EIO;
        return;
    }
    if (isFolder(stream)) {
        std::fclose(stream);
        stream = nullptr;
        lastErrno = EISDIR;
        return;
    }
    off_t end = -1;
    if (fseeko(stream, 0, SEEK_END) == 0) {
        end = ftello(stream);
        if (end > INT32_MAX) {
            errno = EFBIG; // the size must fit the 32-bit size field
            end = -1;
        }
    }
    if (end < 0) {
        lastErrno = errno;
        // The destructor does not run for a throwing constructor.
        std::fclose(stream);
        stream = nullptr;
        throwText(format(U"fseek on file '^' failed (^)", path, errnoText(lastErrno)));
    }
    fileSize = static_cast<std::int32_t>(end);
    std::rewind(stream);
}

VFile::~VFile() {
    if (stream == nullptr) {
        return;
    }
    if (lastErrno != 0) {
        std::fclose(stream); // already failed and reported; only release it
        return;
    }
    if (std::fclose(stream) == 0) {
        return;
    }
    lastErrno = errno;
    try {
        showErrorBox(format(U"fclose on VFile '^' failed (^). PLEASE REPORT THIS ERROR TO ", path,
                            errnoText(lastErrno)) +
                     supportContact);
    } catch (...) {
        // Nothing may leave a destructor; the box is the only report there is.
    }
}

std::uint32_t VFile::read(void* buffer, std::uint32_t count, bool mustReadAll) {
    if (lastErrno != 0) {
        throwText(format(U"read(^) on bad file '^' (errno ^:^)", count, path, lastErrno, errnoText(lastErrno)));
    }
    errno = 0; // an end of file sets no errno; do not report a stale one
    const auto n = static_cast<std::uint32_t>(std::fread(buffer, 1, count, stream));
    if (n >= count || !mustReadAll) {
        readCursor += static_cast<std::int32_t>(n);
        return n;
    }
    lastErrno = errno;
    throwText(format(U"fread on VFile '^' failed (fileSize=^, requested=^, read=^, errno=^:^, readCursor=^)", path,
                     fileSize, count, n, lastErrno, errnoText(lastErrno), readCursor));
}

void VFile::seek(std::int32_t position) {
    if (lastErrno != 0) {
        throwText(format(U"seek on bad file '^' (errno ^:^)", path, lastErrno, errnoText(lastErrno)));
    }
    std::fseek(stream, position, SEEK_SET);
    readCursor = position;
}

void VFile::write(const void* buffer, std::uint32_t count) {
    if (lastErrno != 0) {
        throwText(format(U"write(^) on bad file '^' (errno ^:^)", count, path, lastErrno, errnoText(lastErrno)));
    }
    if (count == 0) {
        return; // nothing to write, and an empty block may have no buffer at all
    }
    errno = 0;
    const std::size_t n = std::fwrite(buffer, 1, count, stream);
    if (n < count) {
        lastErrno = errno != 0 ? errno : EIO; // the file must count as bad from now on
        throwText(format(U"fwrite on VFile '^' failed (^)", path, errnoText(lastErrno)));
    }
}

void VFile::flush() {
    if (lastErrno != 0) {
        throwText(format(U"flush on bad file '^' (errno ^:^)", path, lastErrno, errnoText(lastErrno)));
    }
    // A full disk shows here first: fwrite only filled the stream's buffer.
    if (std::fflush(stream) != 0) {
        fail(U"fflush");
    }
}

void VFile::sync() {
    flush();
    const int descriptor = fileno(stream);
    // A stream without a descriptor (a test's stand-in) has nothing to sync.
    if (descriptor >= 0 && ::fsync(descriptor) != 0) {
        fail(U"fsync");
    }
}

void VFile::close() {
    flush();
    std::FILE* closing = stream;
    stream = nullptr;
    lastErrno = EBADF; // closed: any later use is an error, the destructor has nothing to do
    errno = 0;
    if (std::fclose(closing) != 0) {
        fail(U"fclose");
    }
}

void VFile::fail(const char32_t* operation) {
    lastErrno = errno != 0 ? errno : EIO;
    throwText(format(U"^ on VFile '^' failed (^)", operation, path, errnoText(lastErrno)));
}

void VFile::setWriteOpener(WriteOpener opener) { writeOpener = opener != nullptr ? opener : &openForWriting; }

void VFile::setReadOpener(ReadOpener opener) { readOpener = opener != nullptr ? opener : &openWithFopen; }

void VFile::replaceWholeFile(const VString& path, const void* data, std::uint32_t size) {
    const VString temporary = path + U".tmp";
    const std::string nativeTemporary = toUtf8(temporary);
    if (isInRefusedFolder(nativeTemporary)) {
        throwText(format(U"cannot create '^' (^)", temporary, errnoText(EACCES)));
    }
    // Left over by a save that was killed. Whatever else stands there (a
    // folder) is not ours to remove: the save fails with the reason.
    if (::unlink(nativeTemporary.c_str()) != 0 && errno != ENOENT) {
        throwText(format(U"cannot create '^' (^)", temporary, errnoText(errno)));
    }
    try {
        VFile file(kModeCreateNew, temporary);
        if (file.lastErrno != 0) {
            throwText(format(U"cannot create '^' (^)", temporary, errnoText(file.lastErrno)));
        }
        file.write(data, size);
        // On the disk before the rename, so a power cut cannot leave an empty file.
        file.sync();
        file.close();
    } catch (...) {
        ::unlink(nativeTemporary.c_str());
        throw;
    }
    if (std::rename(nativeTemporary.c_str(), toUtf8(path).c_str()) != 0) {
        const int error = errno;
        ::unlink(nativeTemporary.c_str());
        throwText(format(U"cannot replace it (^)", errnoText(error)));
    }
    // The new name must survive a power loss as well as the bytes.
    if (host::SyncParentFolder(toUtf8(path)) == host::FALSE) {
        throwText(format(U"cannot sync the folder of '^' (^)", path, errnoText(errno)));
    }
}

void VFile::writeLine(const VString& text) {
    const std::string utf8 = toUtf8(text);
    write(utf8.data(), static_cast<std::uint32_t>(utf8.size()));
    write("\r\n", 2);
}
