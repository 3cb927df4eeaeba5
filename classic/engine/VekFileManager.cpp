/*
 * Serves named files as input streams, either from the disk or out of one archive. open() picks
 * the mode: it loads the archive's directory into entries and sets archiveOpen, which fileExists
 * and openFile then consult. File contents are not kept; openFile reads them from the archive
 * again on each call. Failures go through fail, which does not return, so code after a check
 * relies on it having held.
 */
#include "classic/engine/VekFileManager.h"

#include <glob.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace classic {

namespace {

// Length of an open file, or -1 when it cannot be told.
int64_t streamLength(std::istream& in) {
    // Leaves the stream at its first byte, where the callers go on reading. A failed seek puts the
    // stream in its fail state, which the last line turns into -1.
    in.seekg(0, std::ios::end);
    std::streamoff end = in.tellg();
    in.seekg(0, std::ios::beg);
    return in ? int64_t(end) : -1;
}

// Builds the value low byte first, whatever the host's byte order: 01 02 00 00 gives 1 + 2 * 256 =
// 513. Unsigned shifts keep a large top byte from overflowing a signed int.
int32_t readI32(std::istream& in) {
    uint8_t b[4] = {};
    in.read(reinterpret_cast<char*>(b), 4);
    return int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
}

// A file search matches only '*' and '?' specially; glob also treats brackets and backslashes,
// so those are escaped to stand for themselves.
std::string searchPattern(const std::string& name) {
    std::string pattern;
    for (char c : name) {
        // For example, a[1].dat becomes a\[1\].dat.
        if (c == '[' || c == ']' || c == '\\')
            pattern += '\\';
        pattern += c;
    }
    return pattern;
}

}  // namespace

VekFileManager::VekFileManager(FatalHandler fatal) : fatal_(std::move(fatal)) {
    open(noArchive);
}

void VekFileManager::fail(const std::string& where, const std::string& text, int code) const {
    if (fatal_)
        fatal_(where, text, code);
    throw std::runtime_error(where + ": " + text);
}

void VekFileManager::open(const std::string& name) {
    entries.clear();
    archiveOpen = 0;
    archivePath.clear();
    if (name == noArchive)
        return;
    checkFile(name);  // still in disk mode here: a missing archive is fatal
    readDirectory(name);
    // Set after readDirectory has returned, so a rejected archive never becomes the open one.
    archivePath = name;
    archiveOpen = 1;
}

void VekFileManager::readDirectory(const std::string& path) {
    const char* where = "VekFileManager::open()";
    std::ifstream in(path, std::ios::binary);
    int64_t fileLength = in ? streamLength(in) : -1;
    if (fileLength < 0)
        fail(where, "Cannot read archive " + path, -1);
    if (fileLength < 4)
        fail(where, "Archive " + path + " is too short for its entry count", -1);
    int32_t count = readI32(in);
    // Computed in 64 bits so that a large count cannot wrap, and tested before the allocation so
    // that a corrupt count cannot demand a buffer larger than the file.
    if (count < 0 || 4 + int64_t(count) * int64_t(ArchiveEntry::recordBytes) > fileLength)
        fail(where, "Archive " + path + " claims " + std::to_string(count) + " entries but holds " +
                        std::to_string(fileLength) + " bytes",
             count);

    std::vector<uint8_t> directory(size_t(count) * ArchiveEntry::recordBytes);
    in.read(reinterpret_cast<char*>(directory.data()), std::streamsize(directory.size()));
    if (!in)
        fail(where, "Cannot read the directory of archive " + path, -1);

    std::vector<ArchiveEntry> loaded;
    loaded.reserve(size_t(count));
    for (int32_t k = 0; k < count; ++k) {
        ArchiveEntry entry = ArchiveEntry::read(directory.data() + size_t(k) * ArchiveEntry::recordBytes);
        // An entry may end exactly at the file's end: offset 100 with size 50 fits a 150-byte file
        // but not a 149-byte one.
        if (entry.offset < 0 || entry.size < 0 || int64_t(entry.offset) + entry.size > fileLength)
            fail(where, "Archive " + path + ": entry " + std::to_string(k) + " (" + entry.name + ") at " +
                            std::to_string(entry.offset) + " size " + std::to_string(entry.size) +
                            " lies outside the file",
                 k);
        loaded.push_back(std::move(entry));
    }
    entries = std::move(loaded);
}

bool VekFileManager::diskFileExists(const std::string& name) {
    if (name.empty())
        return false;
    glob_t found{};
    // GLOB_PERIOD lets wildcards match names with a leading dot; order is irrelevant to an
    // existence test, hence GLOB_NOSORT.
    int result = ::glob(searchPattern(name).c_str(), GLOB_NOSORT | GLOB_PERIOD, nullptr, &found);
    bool any = result == 0 && found.gl_pathc > 0;
    ::globfree(&found);
    return any;
}

// The pointer refers into entries and is valid until open() replaces them.
const ArchiveEntry* VekFileManager::findEntry(const std::string& name) const {
    for (const ArchiveEntry& entry : entries)
        if (entry.name == name)
            return &entry;  // the first equal name wins
    return nullptr;
}

bool VekFileManager::fileExists(const std::string& name) const {
    if (archiveOpen)
        return findEntry(name) != nullptr;
    return diskFileExists(name);
}

void VekFileManager::checkFile(const std::string& name) const {
    if (!fileExists(name))
        fail("VekDX::checkFile()", "Cannot open file " + name, -1);
}

std::unique_ptr<std::istream> VekFileManager::openFile(const std::string& name, int* size) const {
    checkFile(name);
    const char* where = "VekFileManager::openFile()";
    if (!archiveOpen) {
        // checkFile expands wildcards but ifstream takes the name literally, so a name like *.dat
        // can pass the check and still fail to open here.
        auto file = std::make_unique<std::ifstream>(name, std::ios::binary);
        int64_t length = *file ? streamLength(*file) : -1;
        if (length < 0)
            fail(where, "Cannot open file " + name, -1);
        if (size)
            *size = length > INT32_MAX ? INT32_MAX : int(length);
        return file;
    }

    // Not null: checkFile has just found the name in the same directory.
    const ArchiveEntry* entry = findEntry(name);
    // Each call opens the archive anew; it may have changed since the directory was read.
    std::ifstream in(archivePath, std::ios::binary);
    int64_t length = in ? streamLength(in) : -1;
    // Also catches an archive that cannot be opened: readDirectory refused negative offsets and
    // sizes, so a length of -1 is below any sum.
    if (length < int64_t(entry->offset) + entry->size)
        fail(where, "Archive " + archivePath + " no longer holds " + name, -1);
    std::string bytes(size_t(entry->size), '\0');
    in.seekg(entry->offset, std::ios::beg);
    in.read(bytes.data(), entry->size);
    if (!in)
        fail(where, "Cannot read " + name + " from archive " + archivePath, -1);
    if (size)
        *size = entry->size;
    return std::make_unique<std::istringstream>(std::move(bytes), std::ios::in | std::ios::binary);
}

}  // namespace classic
