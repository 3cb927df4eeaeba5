#include "assets/Output.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>

namespace assets {

Output::Output(std::filesystem::path data, std::filesystem::path classic, std::filesystem::path program,
               std::filesystem::path build)
    : m_data(std::move(data)), m_classic(std::move(classic)), m_program(std::move(program)),
      m_build(std::move(build)) {}

std::filesystem::path Output::classicPath(const std::string& name) const {
    m_classicNames.push_back(name);
    return m_classic / name;
}

std::filesystem::path Output::classicListPath(const std::string& kind) const {
    return m_build / "assetgen" / ("classic-" + kind + ".list");
}

void Output::writeClassicList(const std::string& kind) const {
    std::string text;
    for (const std::string& name : m_classicNames)
        text += name + "\n";
    if (!text.empty())
        writeTextFile(classicListPath(kind), text);
}

std::vector<std::string> Output::readClassicLists() const {
    std::set<std::string> names;
    std::filesystem::path folder = classicListPath("x").parent_path();
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string file = entry.path().filename().string();
        if (file.rfind("classic-", 0) != 0 || entry.path().extension() != ".list")
            continue;
        std::ifstream f(entry.path());
        for (std::string line; std::getline(f, line);)
            if (!line.empty())
                names.insert(line);
    }
    return {names.begin(), names.end()};
}

void writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!f)
        throw std::runtime_error("cannot write " + path.string());
}

void writeTextFile(const std::filesystem::path& path, const std::string& text) {
    writeFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

void putU16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void putU32(std::vector<uint8_t>& out, uint32_t v) {
    putU16(out, v & 0xFFFF);
    putU16(out, v >> 16);
}

void putBytes(std::vector<uint8_t>& out, const std::string& s) { out.insert(out.end(), s.begin(), s.end()); }

} // namespace assets
