/*
 * Gives file and archive tests a throwaway engine and the tools to feed it and look at the
 * outcome. The byte helpers and buildWad make archive images, faulty ones included, writeFile puts
 * them on disk, and fatalText and logTexts turn errors and log output into strings to compare.
 * SetUp changes state of the whole process (the global `vek`, the current directory and
 * XDG_DATA_HOME), which TearDown puts back once the engine's objects are gone.
 */
#pragma once
// The engine object with a root object, a logger and a file manager, in a
// private temporary folder that is the current directory for the test (loose
// files and archives are opened relative to it) and the data home of the log.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Logger.h"
#include "engine/core/NameHash.h"
#include "engine/core/Vek.h"
#include "engine/core/VekBase.h"
#include "engine/core/VekException.h"
#include "engine/platform/FileManager.h"
#include "engine/platform/WadFormat.h"

namespace platformtest {

using Bytes = std::vector<std::uint8_t>;

inline Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

inline void writeFile(const std::string& path, const Bytes& bytes) {
    const std::filesystem::path p(path);
    // A bare file name has an empty parent path, and there is no directory to create for that.
    if (p.has_parent_path())
        std::filesystem::create_directories(p.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void writeFile(const std::string& path, const std::string& text) { writeFile(path, bytesOf(text)); }

// A missing file gives empty bytes, just as an empty file does, so check for existence separately
// where it matters.
inline Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::uint32_t hashOf(const VString& name) { return hashVString(name.c_str(), kNameHashSeed); }

inline void appendU32(Bytes& out, std::uint32_t value) {
    std::uint8_t b[4];
    wad::writeU32(b, value);
    out.insert(out.end(), b, b + 4);
}

// One entry of a hand-made archive; offset 0 means "next aligned place".
struct RawEntry {
    std::uint32_t hash = 0;
    Bytes data;
    std::uint32_t size = 0;       // 0: data.size()
    std::uint32_t offset = 0;     // 0: computed
    // Only this flag makes `size` count. It allows a size of 0 to be written on purpose, and
    // setting `size` alone changes nothing.
    bool sizeGiven = false;
};

inline RawEntry entry(const VString& name, const std::string& data) {
    RawEntry e;
    e.hash = hashOf(name);
    e.data = bytesOf(data);
    return e;
}

// A WAD file written byte by byte from the format's description.
inline Bytes buildWad(const std::vector<RawEntry>& entries, std::uint32_t version = 4, const char* magic = "VEK WAD ") {
    // Exactly eight characters are copied, so a replacement for the magic must have at least that
    // many.
    Bytes out(magic, magic + 8);
    appendU32(out, version);
    appendU32(out, static_cast<std::uint32_t>(entries.size()));
    // The header (8 + 4 + 4 bytes) and each directory record take 16 bytes, so with two entries
    // the data starts at 48.
    std::uint32_t offset = 16 * static_cast<std::uint32_t>(entries.size() + 1);
    std::vector<std::uint32_t> offsets;
    for (const RawEntry& e : entries) {
        // Rounds up to a multiple of 8: after 5 bytes of data at 48 the next free place is 53,
        // which becomes 56.
        offset = (offset + 7) / 8 * 8;
        const std::uint32_t at = e.offset != 0 ? e.offset : offset;
        offsets.push_back(at);
        appendU32(out, e.hash);
        appendU32(out, at);
        // The first size can be falsified through the entry, while the second is always the real
        // number of data bytes.
        appendU32(out, e.sizeGiven ? e.size : static_cast<std::uint32_t>(e.data.size()));
        appendU32(out, static_cast<std::uint32_t>(e.data.size()));
        offset += static_cast<std::uint32_t>(e.data.size());
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // An entry with a fixed offset gets a record but no data in the file, so its record can
        // point past the end or into another entry.
        if (entries[i].offset != 0)
            continue;
        // Fills the alignment gap with zeros. This never cuts data off, since computed offsets
        // only grow and start after the directory.
        out.resize(offsets[i], 0);
        out.insert(out.end(), entries[i].data.begin(), entries[i].data.end());
    }
    return out;
}

inline std::string toString(const VString& text) { return toUtf8(text); }

// Runs f and returns the text of the engine error it raises ("" when none).
inline std::string fatalText(const std::function<void()>& f) {
    // Only engine errors are turned into text; any other exception passes through and fails the
    // test.
    try {
        f();
    } catch (const VekException& error) {
        return toUtf8(error.message);
    }
    return std::string();
}

class PlatformFixture : public ::testing::Test {
protected:
    void SetUp() override {
        previousDirectory = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "vek-platform-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs the string's own writable
        // buffer.
        root = mkdtemp(pattern.data());
        std::filesystem::current_path(root);
        const char* old = std::getenv("XDG_DATA_HOME");
        hadDataHome = old != nullptr;
        // Copied because the setenv below may invalidate the pointer from getenv.
        if (hadDataHome)
            oldDataHome = old;
        setenv("XDG_DATA_HOME", (root + "/home").c_str(), 1);

        previousVek = vek;
        engine = std::make_unique<Vek>();
        vek = engine.get();
        vek->rootObject = new VekBase();
        vek->hq2x_generic = 2;
        vek->hq2x_ui = 2;
        vek->hq2x_font = 2;
        vek->loadMode = 1;
        vek->logger = new Logger();
        vek->fileManager = new FileManager();
    }

    void TearDown() override {
        // The engine holds these objects as plain pointers, so they are deleted by hand. The
        // logger goes last and still exists while the others are destroyed.
        deleteFileManager();
        delete vek->rootObject;
        vek->rootObject = nullptr;
        delete vek->logger;
        vek->logger = nullptr;
        // Checked before the engine is destroyed: an object left in its list was leaked by the
        // test or the service.
        EXPECT_EQ(engine->objectList.childCount, 0);
        engine.reset();
        vek = previousVek;
        // Leaves the temporary folder before it is removed, and before the next test asks for the
        // current directory.
        std::filesystem::current_path(previousDirectory);
        if (hadDataHome)
            setenv("XDG_DATA_HOME", oldDataHome.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        std::error_code ignored;
        // A test may have taken away rights on the folder, which would stop the removal. Errors
        // are ignored so that cleaning up cannot fail a test.
        std::filesystem::permissions(root, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(root, ignored);
    }

    FileManager& files() { return *vek->fileManager; }

    void deleteFileManager() {
        // The pointer is cleared as well, so a test may call this itself and TearDown can do it
        // again without harm.
        delete vek->fileManager;
        vek->fileManager = nullptr;
    }

    // A fresh file manager in the given mode (the old one is deleted first).
    FileManager& newFileManager(std::uint32_t mode) {
        deleteFileManager();
        vek->fileManager = new FileManager();
        // Set after construction, so the constructor itself does not see this mode.
        vek->fileManager->mode = mode;
        return *vek->fileManager;
    }

    // The text of every log line so far (queued lines included).
    std::vector<std::string> logTexts() {
        vek->logger->flush();
        std::ifstream in(toUtf8(vek->logger->path), std::ios::binary);
        const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::string> lines;
        std::size_t start = 0;
        // Lines end with CR LF, and text after the last line end is left out.
        for (std::size_t end; (end = content.find("\r\n", start)) != std::string::npos; start = end + 2) {
            const std::string line = content.substr(start, end - start);
            std::size_t pos = 0;
            // Skips the three tab-separated columns before the message. A line with fewer than
            // three tabs is kept whole.
            for (int tabs = 0; tabs < 3 && pos != std::string::npos; ++tabs) {
                pos = line.find('\t', pos);
                if (pos != std::string::npos)
                    ++pos;
            }
            lines.push_back(pos == std::string::npos ? line : line.substr(pos));
        }
        return lines;
    }

    // How many log lines contain text.
    int logCount(const std::string& text) {
        // Counts lines and not occurrences: a line that holds the text twice adds one.
        int n = 0;
        for (const std::string& line : logTexts())
            n += line.find(text) != std::string::npos ? 1 : 0;
        return n;
    }

    std::string root;
    std::unique_ptr<Vek> engine;

private:
    std::filesystem::path previousDirectory;
    Vek* previousVek = nullptr;
    bool hadDataHome = false;
    std::string oldDataHome;
};

} // namespace platformtest
