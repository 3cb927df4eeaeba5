#pragma once
// What the end-to-end tests share: a private data folder, the fixed settings
// file next to the test program (where the engine looks for it), the log read
// back, a check that lines appear in a given order, and a stand-in for the
// desktop's address opener.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/PlatformUtils.h"
#include "tests/core/LoggerTestSupport.h"
#include "tests/platform/GraphicsFixture.h"

namespace e2e {

// The fixed settings as the asset generator writes them (rewritten every
// time: a test may have changed them).
inline void ensureStaticSettings() {
    const std::string path = toUtf8(getProgramDirectoryWithSlash() + U"VN1.cfg.static");
    std::ofstream out(path, std::ios::binary);
    out << "[Vek]\nwarning=Do NOT modify this file unless you are explicitly instructed to do so!\n\n"
           "[Graphics]\nhq2x_font=2\nhq2x_generic=2\nhq2x_ui=2\n";
}

// The shader archives the graphics service reads beside the program, for the
// scale factors the tests use.
inline void ensureShaderArchive() {
    std::vector<platformtest::RawEntry> entries;
    for (const char* name : platformtest::kShaderNames) {
        platformtest::RawEntry entry;
        entry.hash = platformtest::hashOf(fromUtf8(platformtest::shaderPath(name), false));
        entry.data = platformtest::shaderTag(name);
        entries.push_back(entry);
    }
    const auto bytes = platformtest::buildWad(entries);
    for (const char* factors : {"222x", "111x", "212x"}) {
        const std::string path = toUtf8(getProgramDirectoryWithSlash() + U"VN1.dat.shaders.") + factors;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
}

inline std::string programFolder() {
    const char* folder = std::getenv("VEK_PROGRAM_DIR");
    return folder != nullptr ? folder : "bin";
}

// The data archive the game opens beside the running program: the program
// folder's generated one, linked next to the test program. False when the
// program folder has none.
inline bool linkDataArchive() {
    const std::string target = programFolder() + "/VN1.dat.222x";
    if (!std::filesystem::exists(target)) {
        return false;
    }
    const std::string link = toUtf8(getProgramDirectoryWithSlash()) + "VN1.dat.222x";
    std::error_code ignored;
    std::filesystem::remove(link, ignored);
    std::filesystem::create_symlink(std::filesystem::absolute(target), link, ignored);
    return std::filesystem::exists(link);
}

// Everything a start of the engine and the game reads from the program folder.
inline bool ensureProgramFiles() {
    ensureStaticSettings();
    ensureShaderArchive();
    return linkDataArchive();
}

// A stand-in "xdg-open" first on the search path, below a test's temporary
// folder, that writes its argument count and first argument as "count|first"
// into a file. The search path is put back when it goes, whatever the test did.
class StandInOpener {
public:
    explicit StandInOpener(const std::string& root)
        : bin(std::filesystem::path(root) / "opener"), record(std::filesystem::path(root) / "opened.txt") {
        std::filesystem::create_directories(bin);
        {
            std::ofstream script(bin / "xdg-open");
            script << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << record.string() << "'\n";
        }
        std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
        const char* oldPath = std::getenv("PATH");
        savedPath = oldPath != nullptr ? oldPath : "";
        setenv("PATH", (bin.string() + ":" + savedPath).c_str(), 1);
    }
    ~StandInOpener() { setenv("PATH", savedPath.c_str(), 1); }
    StandInOpener(const StandInOpener&) = delete;
    StandInOpener& operator=(const StandInOpener&) = delete;

    // What the opener wrote; it runs detached, so this waits up to five
    // seconds for it. Empty when it never ran.
    std::string recorded() const {
        for (int i = 0; i < 500 && !std::filesystem::exists(record); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50)); // the write may still be under way
        return logtest::readFile(record.string());
    }

private:
    std::filesystem::path bin;
    std::filesystem::path record;
    std::string savedPath;
};

// Index of the first line at or after `from` that contains text; -1 if none.
inline int findLine(const std::vector<std::string>& lines, const std::string& text, int from = 0) {
    for (int i = from; i < static_cast<int>(lines.size()); ++i) {
        if (lines[i].find(text) != std::string::npos) {
            return i;
        }
    }
    return -1;
}

// Every text appears, each on a later line than the one before.
inline void expectInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& texts) {
    int at = 0;
    for (const std::string& text : texts) {
        const int found = findLine(lines, text, at);
        ASSERT_GE(found, 0) << "missing, or out of order: \"" << text << "\" (looked from line " << at << ")";
        at = found + 1;
    }
}

} // namespace e2e
