// Packs every classic file into Vornak.dat: a count, 88-byte directory records (80-byte
// NUL-terminated name, offset, size), then the files in directory order.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/Generators.h"

namespace assets {

namespace {
constexpr size_t kNameField = 80;
constexpr size_t kRecord = 88;
} // namespace

void packClassicArchive(const Output& out) {
    // Exactly the files the other steps wrote this time: a stale file left in the folder
    // by an older generator never slips into the archive.
    std::vector<std::string> names = out.readClassicLists();
    if (names.empty())
        throw std::runtime_error("no classic files were generated");

    std::vector<uint8_t> archive;
    putU32(archive, uint32_t(names.size()));
    size_t offset = 4 + kRecord * names.size();
    std::vector<std::vector<uint8_t>> contents;
    for (const std::string& name : names) {
        if (name.size() >= kNameField)
            throw std::runtime_error("archive name longer than 79 bytes: " + name);
        std::ifstream f(out.classicRoot() / name, std::ios::binary);
        if (!f)
            throw std::runtime_error("missing classic file " + name);
        contents.emplace_back(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
        std::string field = name;
        field.resize(kNameField, '\0');
        putBytes(archive, field);
        putU32(archive, uint32_t(offset));
        putU32(archive, uint32_t(contents.back().size()));
        offset += contents.back().size();
        if (offset > 0x7FFFFFFF)
            throw std::runtime_error("classic archive over 2 GiB");
    }
    for (const auto& c : contents)
        archive.insert(archive.end(), c.begin(), c.end());
    writeFile(out.programPath("Vornak.dat"), archive);
}

} // namespace assets
