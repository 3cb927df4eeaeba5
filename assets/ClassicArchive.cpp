// Packs every classic file into Vornak.dat with the classic program's own archive writer,
// so the generated archive and the program's reader share one record layout.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/Generators.h"
#include "classic/engine/ArchivePacker.h"

namespace assets {

namespace {

std::vector<uint8_t> readClassicFile(const Output& out, const std::string& name) {
    std::ifstream f(out.classicRoot() / name, std::ios::binary);
    if (!f)
        throw std::runtime_error("missing classic file " + name);
    std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(f), {});
    if (f.bad())
        throw std::runtime_error("cannot read classic file " + name);
    return bytes;
}

} // namespace

void packClassicArchive(const Output& out) {
    // Exactly the files the other steps wrote this time: a stale file left in the folder
    // by an older generator never slips into the archive.
    std::vector<std::string> names = out.readClassicLists();
    if (names.empty())
        throw std::runtime_error("no classic files were generated");

    classic::ArchivePacker packer;
    for (const std::string& name : names)
        packer.add(name, readClassicFile(out, name));
    std::filesystem::path archive = out.programPath("Vornak.dat");
    std::filesystem::create_directories(archive.parent_path());
    packer.write(archive.string());
}

} // namespace assets
