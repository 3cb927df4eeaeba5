#include "engine/core/MemoryIniFile.h"

#include <cerrno>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/FatalError.h"
#include "engine/core/Format.h"
#include "engine/core/Logger.h"
#include "engine/core/PlatformUtils.h"
#include "engine/core/VFile.h"
#include "engine/core/Vek.h"
#include "engine/core/VekException.h"

namespace {

constexpr std::int32_t kModeRead = VFile::kModeRead;

VString errnoText(int error) { return VFile::errnoText(error); }

// Plain files on disk, relative to the current directory.
class DiskSource final : public MemoryIniFile::Source {
public:
    bool isPresent(const VString& name, std::uint32_t) override { return pathExists(name); }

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
    reportToUser(format(U"Failed to save settings file '^': ^", name, reason));
}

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

} // namespace

void MemoryIniFile::setSource(Source* source) { gSource = source ? source : &gDiskSource; }

MemoryIniFile::Source& MemoryIniFile::source() { return *gSource; }

MemoryIniFile::MemoryIniFile(const VString& fileName, std::uint32_t flags) : name(fileName) {
    if (flags & kEmpty)
        return;
    if (!(flags & kOptional)) {
        parse(source().readWhole(name, flags));
        return;
    }
    if (!source().isPresent(name, flags))
        return;
    VString reason;
    try {
        parse(source().readWhole(name, flags));
        return;
    } catch (const VekException& failure) {
        reason = failure.message;
    } catch (const std::exception& failure) {
        reason = fromUtf8(failure.what(), true);
    }
    sections.clear();
    bReadFailed = true;
    Vek::log(format(U"Settings file '^' exists but cannot be read; it will not be overwritten. (^)", name, reason));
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
    if (bReadFailed) {
        logSaveFailure(name, U"it could not be read at start, and the defaults must not replace it");
        return false;
    }
    const std::string bytes = serialise();
    try {
        VFile::replaceWholeFile(name, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    } catch (const std::exception& failure) {
        logSaveFailure(name, fromUtf8(failure.what(), true));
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
