#include "engine/core/MemoryIniFile.h"

#include <cerrno>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/FatalError.h"
#include "engine/core/Format.h"
#include "engine/core/PlatformUtils.h"
#include "engine/core/VFile.h"
#include "engine/core/Vek.h"

namespace {

constexpr std::int32_t kModeRead = VFile::kModeRead;
constexpr std::int32_t kModeWrite = VFile::kModeWrite;

VString errnoText(int error) { return VFile::errnoText(error); }

// Plain files on disk, relative to the current directory.
class DiskSource final : public MemoryIniFile::Source {
public:
    bool isPresent(const VString& name, std::uint32_t) override {
        VFile file(kModeRead, name);
        return file.lastErrno == 0;
    }

    ByteBlock readWhole(const VString& name, std::uint32_t) override {
        VFile file(kModeRead, name);
        if (file.lastErrno != 0) {
            VEK_ERROR(format(U"Failed to open file '^' (errno ^:^, cwd ^)", name, file.lastErrno,
                             errnoText(file.lastErrno), getCurrentDirectory()));
        }
        if (file.fileSize < 0)
            VEK_ERROR(format(U"Settings file '^' is too large.", name));
        ByteBlock bytes;
        bytes.resize(file.fileSize);
        file.read(bytes.pData, static_cast<std::uint32_t>(bytes.size), true);
        return bytes;
    }
};

DiskSource gDiskSource;
MemoryIniFile::Source* gSource = &gDiskSource;

void logSaveFailure(const VString& name, const VString& reason) {
    Vek::log(format(U"Failed to save settings file '^': ^", name, reason));
}

std::string pathOf(const VString& name) { return toUtf8(name); }

// The lines of a settings file, decoded as ByteBlock::toText decodes the whole
// (byte-order mark, lenient decoding) but one line at a time: lenient decoding
// ends at the first bad sequence, and over the whole file that would drop every
// line after a single bad byte, which the next save would then lose for good.
// An LF byte or unit never lies inside a multi-byte sequence, so splitting
// first changes nothing for a well-formed file.
std::vector<VString> decodeLines(const ByteBlock& bytes) {
    std::vector<VString> lines;
    if (bytes.size <= 0)
        return lines;
    const auto size = static_cast<std::size_t>(bytes.size);
    const std::uint8_t* data = bytes.pData;
    if (size >= 2 && data[0] == 0xFF && data[1] == 0xFE) {
        std::u16string line;
        for (std::size_t i = 2; i + 1 < size; i += 2) { // an odd last byte is ignored
            const auto unit = static_cast<char16_t>(data[i] | data[i + 1] << 8);
            if (unit != u'\n') {
                line.push_back(unit);
                continue;
            }
            lines.push_back(fromWString(std::move(line), true));
            line.clear();
        }
        lines.push_back(fromWString(std::move(line), true));
        return lines;
    }
    std::size_t start = size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF ? 3 : 0;
    while (start <= size) {
        std::size_t end = start;
        while (end < size && data[end] != '\n')
            ++end;
        lines.push_back(fromUtf8(std::string(reinterpret_cast<const char*>(data) + start, end - start), true));
        start = end + 1;
    }
    return lines;
}

// Writes bytes to path through VFile and checks, by reading the size back
// after the file was closed, that all of them arrived.
void writeWholeFile(const VString& path, const std::string& bytes) {
    {
        VFile file(kModeWrite, path);
        if (file.lastErrno != 0)
            throw std::runtime_error(toUtf8(format(U"cannot create '^' (^)", path, errnoText(file.lastErrno))));
        file.write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        file.flush();
        // On the disk before the rename, so a power cut cannot leave an empty file.
        if (::fsync(::fileno(file.stream)) != 0)
            throw std::runtime_error(toUtf8(format(U"cannot write '^' (^)", path, errnoText(errno))));
    }
    VFile check(kModeRead, path);
    if (check.lastErrno != 0 || static_cast<std::size_t>(check.fileSize) != bytes.size())
        throw std::runtime_error(toUtf8(format(U"'^' was not written completely", path)));
}

} // namespace

void MemoryIniFile::setSource(Source* source) { gSource = source ? source : &gDiskSource; }

MemoryIniFile::Source& MemoryIniFile::source() { return *gSource; }

MemoryIniFile::MemoryIniFile(const VString& fileName, std::uint32_t flags) : name(fileName) {
    if (flags & kEmpty)
        return;
    if ((flags & kOptional) && !source().isPresent(name, flags))
        return;
    parse(source().readWhole(name, flags));
}

void MemoryIniFile::parse(const ByteBlock& bytes) {
    // Keys before the first header go to the section with the empty name; that
    // section is only made when such a key exists, so a file that starts with
    // a header does not gain a "[]" on its next save.
    KeyMap* current = nullptr;
    for (VString line : decodeLines(bytes)) {
        trim(line);
        if (line.empty())
            continue;
        const std::size_t equals = line.find(U'=');
        if (equals == VString::npos) {
            const VString sectionName = line.size() < 2 ? VString() : line.substr(1, line.size() - 2);
            current = &sections[sectionName];
            continue;
        }
        if (!current)
            current = &sections[VString()];
        current->emplace(line.substr(0, equals), line.substr(equals + 1));
    }
}

std::string MemoryIniFile::serialise() const {
    VString text;
    for (const auto& [sectionName, keys] : sections) {
        text += U"[" + sectionName + U"]\r\n";
        for (const auto& [key, value] : keys)
            text += key + U"=" + value + U"\r\n";
        text += U"\r\n";
    }
    return "\xEF\xBB\xBF" + toUtf8(text);
}

bool MemoryIniFile::save() const {
    const VString temporary = name + U".tmp";
    try {
        writeWholeFile(temporary, serialise());
    } catch (const std::exception& failure) {
        std::remove(pathOf(temporary).c_str());
        logSaveFailure(name, fromUtf8(failure.what(), true));
        return false;
    }
    if (std::rename(pathOf(temporary).c_str(), pathOf(name).c_str()) != 0) {
        const int error = errno;
        std::remove(pathOf(temporary).c_str());
        logSaveFailure(name, format(U"cannot replace it (^)", errnoText(error)));
        return false;
    }
    return true;
}

MemoryIniFile::KeyMap& MemoryIniFile::findSection(const VString& section) { return sections[section]; }

bool MemoryIniFile::hasKey(const VString& section, const VString& key) {
    return findSection(section).count(key) != 0;
}

VString MemoryIniFile::getString(const VString& section, const VString& key) {
    const KeyMap& keys = findSection(section);
    const auto found = keys.find(key);
    if (found == keys.end())
        VEK_ERROR(format(U"Key '^' could not be found in section '^'.", key, section));
    return found->second;
}

double MemoryIniFile::getDouble(const VString& section, const VString& key) {
    return parseDouble(getString(section, key));
}

bool MemoryIniFile::getBool(const VString& section, const VString& key) {
    const VString value = getString(section, key);
    return !value.empty() && value[0] == U'Y';
}

void MemoryIniFile::setString(const VString& section, const VString& key, const VString& value) {
    KeyMap& keys = findSection(section);
    keys.erase(key);
    keys.emplace(key, value);
}

void MemoryIniFile::setInt(const VString& section, const VString& key, std::int32_t value) {
    setString(section, key, format(U"^", value));
}

void MemoryIniFile::setDouble(const VString& section, const VString& key, double value) {
    setString(section, key, format(U"^", DoubleArg(6, value)));
}

void MemoryIniFile::setBool(const VString& section, const VString& key, bool value) {
    setString(section, key, value ? VString(U"Yes") : VString(U"No"));
}
