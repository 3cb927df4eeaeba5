// The companions an archive-creation run writes next to each texture image of the loose
// tree before the archive of one scale set is packed: `<image>.preload`, the atlas
// description the program reads in archive mode instead of the image header and the
// `.ini`, and `<image>.wadcreate`, which tells the archive writer to halve a `.tga` for a
// 1-pixel-per-unit set. Both are made exactly as the engine's texture code makes them in
// such a run, from the image header and the `.ini` the images step wrote.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/Generators.h"

namespace assets {

namespace {

namespace fs = std::filesystem;

const std::string kPreload = ".preload";

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::vector<uint8_t> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> readList(const fs::path& path) {
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot read the entry list " + path.string());
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            names.push_back(line);
    }
    return names;
}

// The scale set "<g><u><f>x". Our sets use one factor for every texture, so each
// texture's own factor (generic, interface or font) is that one digit.
int uniformFactor(const std::string& set) {
    if (set.size() != 4 || set[3] != 'x' || set[0] < '1' || set[0] > '9' || set[1] != set[0] || set[2] != set[0])
        throw std::runtime_error("scale set '" + set + "' is not of the form <n><n><n>x");
    return set[0] - '0';
}

struct Header {
    int32_t width = 0, height = 0;
    uint8_t hasAlpha = 0;
};

// A TGA's size from its header; the engine reports alpha for every TGA.
Header tgaHeader(const fs::path& path) {
    std::vector<uint8_t> b = readBytes(path);
    if (b.size() < 18)
        throw std::runtime_error(path.string() + ": not a TGA");
    Header h;
    h.width = int16_t(b[12] | (b[13] << 8));
    h.height = int16_t(b[14] | (b[15] << 8));
    h.hasAlpha = 1;
    return h;
}

// A JPEG's size from its frame header (SOF0..SOF2); JPEGs have no alpha.
Header jpegHeader(const fs::path& path) {
    std::vector<uint8_t> b = readBytes(path);
    size_t at = 2;
    if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8)
        throw std::runtime_error(path.string() + ": not a JPEG");
    while (at + 4 <= b.size() && b[at] == 0xFF) {
        const uint8_t marker = b[at + 1];
        const size_t length = size_t(b[at + 2] << 8 | b[at + 3]);
        if (marker >= 0xC0 && marker <= 0xC2) {
            if (at + 9 > b.size())
                break;
            Header h;
            h.height = b[at + 5] << 8 | b[at + 6];
            h.width = b[at + 7] << 8 | b[at + 8];
            return h;
        }
        at += 2 + length;
    }
    throw std::runtime_error(path.string() + ": no frame header");
}

using Section = std::map<std::string, std::string>;

// The sections of an atlas `.ini` in file order (a repeated header adds to its section).
std::vector<std::pair<std::string, Section>> readIni(const fs::path& path) {
    std::vector<std::pair<std::string, Section>> sections;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            std::string name = line.substr(1, line.size() - 2);
            bool known = false;
            for (const auto& s : sections)
                known = known || s.first == name;
            if (!known)
                sections.push_back({name, {}});
            continue;
        }
        const size_t eq = line.find('=');
        if (eq == std::string::npos || sections.empty())
            continue;
        const std::string section = sections.back().first;
        for (auto& s : sections)
            if (s.first == section)
                s.second[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return sections;
}

struct SkinRecord {
    int32_t left, top, width, height;
    float adjustX, adjustY;
};

const Section& skinSection(const std::vector<std::pair<std::string, Section>>& ini, int k, const fs::path& path) {
    const std::string name = "Skin " + std::to_string(k);
    for (const auto& s : ini)
        if (s.first == name)
            return s.second;
    throw std::runtime_error(path.string() + ": section [" + name + "] is missing");
}

int32_t intKey(const Section& s, const std::string& key, const fs::path& path) {
    auto found = s.find(key);
    if (found == s.end())
        throw std::runtime_error(path.string() + ": key '" + key + "' is missing");
    return int32_t(std::stol(found->second));
}

// Decimal key first, else the integer key, else 0.
float adjustKey(const Section& s, const std::string& decimalKey, const std::string& integerKey) {
    if (auto d = s.find(decimalKey); d != s.end())
        return float(std::stod(d->second));
    if (auto i = s.find(integerKey); i != s.end())
        return float(std::stol(i->second));
    return 0.0f;
}

void putF32(std::vector<uint8_t>& out, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    putU32(out, bits);
}

class CompanionWriter {
public:
    CompanionWriter(const Output& out, int factor) : m_out(out), m_factor(factor) {}

    void write(const std::string& image) {
        const bool tga = endsWith(image, ".tga");
        if (!tga && !endsWith(image, ".jpg"))
            throw std::runtime_error("'" + image + "' is not a texture image");
        // The engine halves a loose TGA read at factor 1, and its description with it.
        const bool halve = tga && m_factor == 1;
        const int32_t divisor = halve ? 2 : 1;
        const fs::path imagePath = loosePath(image);
        const Header header = tga ? tgaHeader(imagePath) : jpegHeader(imagePath);
        if (header.width % divisor != 0 || header.height % divisor != 0)
            throw std::runtime_error(image + ": an odd size cannot be halved");

        std::vector<SkinRecord> skins;
        const fs::path iniPath = loosePath(image + ".ini");
        const auto ini = readIni(iniPath);
        if (ini.empty())
            skins.push_back({0, 0, header.width, header.height, 0, 0});
        for (int k = 0; k < int(ini.size()); ++k) {
            const Section& s = skinSection(ini, k, iniPath);
            SkinRecord r{intKey(s, "left", iniPath),
                         intKey(s, "top", iniPath),
                         intKey(s, "width", iniPath),
                         intKey(s, "height", iniPath),
                         adjustKey(s, "origin_adjust2_x", "origin_adjust_x"),
                         adjustKey(s, "origin_adjust2_y", "origin_adjust_y")};
            if (r.left < 0 || r.top < 0 || r.width < 0 || r.height < 0 || r.left > header.width - r.width ||
                r.top > header.height - r.height)
                throw std::runtime_error(iniPath.string() + ": skin " + std::to_string(k) + " lies outside the image");
            skins.push_back(r);
        }

        std::vector<uint8_t> preload;
        putU32(preload, 2);
        putU32(preload, uint32_t(header.width / divisor));
        putU32(preload, uint32_t(header.height / divisor));
        preload.push_back(header.hasAlpha);
        preload.insert(preload.end(), 3, 0);
        putU32(preload, uint32_t(skins.size()));
        for (const SkinRecord& r : skins) {
            putU32(preload, uint32_t(r.left / divisor));
            putU32(preload, uint32_t(r.top / divisor));
            putU32(preload, uint32_t(r.width / divisor));
            putU32(preload, uint32_t(r.height / divisor));
            putF32(preload, r.adjustX / float(divisor));
            putF32(preload, r.adjustY / float(divisor));
        }
        writeFile(m_out.dataPath(image + kPreload), preload);
        writeTextFile(m_out.dataPath(image + ".wadcreate"),
                      std::string("[WAD]\nbShouldHalve=") + (halve ? "Yes" : "No") + "\n");
    }

private:
    // At factor 1 a file of the override folder replaces the loose one, as in the engine.
    fs::path loosePath(const std::string& name) const {
        if (m_factor == 1) {
            fs::path replacement = m_out.dataPath("override.hq1x/" + name);
            if (fs::exists(replacement))
                return replacement;
        }
        return m_out.dataPath(name);
    }

    const Output& m_out;
    int m_factor;
};

} // namespace

void writeArchiveCompanions(const Output& out, const std::string& set) {
    CompanionWriter writer(out, uniformFactor(set));
    int written = 0;
    for (const std::string& name : readList(out.dataPath("archive-" + set + ".list"))) {
        if (!endsWith(name, kPreload))
            continue;
        writer.write(name.substr(0, name.size() - kPreload.size()));
        ++written;
    }
    if (written == 0)
        throw std::runtime_error("the entry list of " + set + " names no texture");
}

} // namespace assets
