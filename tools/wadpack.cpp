// wadpack: packs a list of names from a loose data folder into one WAD archive,
// by the engine's own creation run: each name is opened (and so recorded) the
// way the program opens it, then the file manager writes the archive. The
// output file gets the name the program opens: base name + "." + the three
// scale factors + "x" (VN1.dat.222x, VN1.dat.shaders.111x).
//
//   wadpack --root DIR --list FILE --base NAME --factors GUF --out DIR [--compress]
//
// --list names one file per line, exactly as the program opens it ("-" reads
// standard input). With --factors 1.. the override folder of the loose tree
// replaces files, as in a creation run at scale 1. A ".tga" name is stored in
// the image's archive form, halved when its ".wadcreate" companion says
// bShouldHalve=Yes. --compress stores entries
// compressed where that saves at least 2 %.

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "engine/core/VString.h"
#include "engine/core/Vek.h"
#include "engine/core/VekBase.h"
#include "engine/core/VekException.h"
#include "engine/platform/FileManager.h"
#include "engine/platform/MemoryImageFile.h"

namespace {

struct Options {
    std::string root;
    std::string list;
    std::string base;
    std::string factors;
    std::string out;
    bool compress = false;
};

const char* kUsage =
    "usage: wadpack --root DIR --list FILE --base NAME --factors GUF --out DIR [--compress]\n"
    "  --root     the loose data folder the names are relative to\n"
    "  --list     file with one name per line, as the program opens it (- for standard input)\n"
    "  --base     archive base name, e.g. VN1.dat or VN1.dat.shaders\n"
    "  --factors  the three scale factors hq2x_generic, hq2x_ui, hq2x_font, e.g. 222\n"
    "  --out      folder that receives the archive\n"
    "  --compress store entries compressed where that saves at least 2 %\n";

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--compress") {
            options.compress = true;
            continue;
        }
        if (i + 1 >= argc)
            return false;
        const std::string value = argv[++i];
        if (arg == "--root")
            options.root = value;
        else if (arg == "--list")
            options.list = value;
        else if (arg == "--base")
            options.base = value;
        else if (arg == "--factors")
            options.factors = value;
        else if (arg == "--out")
            options.out = value;
        else
            return false;
    }
    if (options.root.empty() || options.list.empty() || options.base.empty() || options.out.empty())
        return false;
    if (options.factors.size() != 3)
        return false;
    for (char c : options.factors) {
        if (c < '1' || c > '9')
            return false;
    }
    return true;
}

std::vector<VString> readNames(std::istream& in) {
    std::vector<VString> names;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            names.push_back(fromUtf8(line, false));
    }
    return names;
}

std::vector<VString> loadNames(const std::string& list) {
    if (list == "-")
        return readNames(std::cin);
    std::ifstream in(list, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read the name list '" + list + "'");
    return readNames(in);
}

// Runs the creation run inside root and returns the archive's path. A failed
// run leaves no records behind, so shutting the file manager down writes
// nothing more.
std::string pack(FileManager& fileManager, const Options& options, const std::vector<VString>& names,
                 const std::string& outFolder) {
    std::filesystem::current_path(options.root);
    fileManager.mode = FileManager::kModeCreation;
    fileManager.wadOutputFolder = fromUtf8(outFolder + "/", false);
    fileManager.loadWad(fromUtf8(options.base, false));
    const VString wadName = fileManager.currentWadName;
    const std::string target = outFolder + "/" + toUtf8(fileNameOfPath(wadName));
    try {
        for (const VString& name : names)
            fileManager.open(name, true, nullptr);
        if (options.compress) {
            fileManager.writeWad(wadName, true);
            std::filesystem::rename(target + ".z", target);
        } else {
            fileManager.createWads();
        }
    } catch (...) {
        fileManager.creationRecords.clear();
        std::error_code ignored;
        std::filesystem::remove(target + ".z", ignored);
        std::filesystem::remove(target, ignored);
        throw;
    }
    return target;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::cerr << kUsage;
        return 2;
    }
    Vek engine;
    vek = &engine;
    // ".tga" entries hold the decoded image's archive form, halved when the
    // image's ".wadcreate" companion asks for it.
    MemoryImageFile::installArchiveFormWriter();
    engine.rootObject = new VekBase();
    engine.hq2x_generic = options.factors[0] - '0';
    engine.hq2x_ui = options.factors[1] - '0';
    engine.hq2x_font = options.factors[2] - '0';
    int status = 0;
    try {
        const std::vector<VString> names = loadNames(options.list);
        // The creation run writes no archive without records: say why instead of failing
        // on the missing output later.
        if (names.empty())
            throw std::runtime_error("the name list '" + options.list + "' names no file");
        std::filesystem::create_directories(options.out);
        const std::string outFolder = std::filesystem::absolute(options.out).lexically_normal().string();
        FileManager fileManager;
        engine.fileManager = &fileManager;
        try {
            const std::string archive = pack(fileManager, options, names, outFolder);
            std::cout << "wadpack: " << archive << " (" << fileManager.recordedNames.size() << " files, "
                      << std::filesystem::file_size(archive) << " bytes)\n";
        } catch (...) {
            engine.fileManager = nullptr;
            throw;
        }
        engine.fileManager = nullptr;
    } catch (const VekException& error) {
        std::cerr << "wadpack: " << toUtf8(error.message) << "\n";
        status = 1;
    } catch (const std::exception& error) {
        std::cerr << "wadpack: " << error.what() << "\n";
        status = 1;
    }
    delete engine.rootObject;
    vek = nullptr;
    return status;
}
