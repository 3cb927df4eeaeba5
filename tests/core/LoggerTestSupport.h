#pragma once
// Shared by the logger and error-manager tests: a private data folder (through
// XDG_DATA_HOME) for the duration of a test, a scripted wall clock, and the
// log file read back as lines.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/PlatformUtils.h"

namespace logtest {

class TempDataHome {
public:
    TempDataHome() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vek-logtest-XXXXXX").string();
        root = mkdtemp(pattern.data());
        const char* old = std::getenv("XDG_DATA_HOME");
        hadOld = old != nullptr;
        if (hadOld) {
            oldValue = old;
        }
        setenv("XDG_DATA_HOME", root.c_str(), 1);
    }
    ~TempDataHome() {
        if (hadOld) {
            setenv("XDG_DATA_HOME", oldValue.c_str(), 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    TempDataHome(const TempDataHome&) = delete;
    TempDataHome& operator=(const TempDataHome&) = delete;

    // The engine's data folder below the temporary home, ending in '/'.
    std::string dataFolder() const { return root + "/Halvorn/VN1/hv/2/"; }

    // Puts a folder where a file of the data folder should go, so that the
    // file cannot be created (whatever the rights of the user running tests).
    void blockFile(const std::string& name) const {
        std::filesystem::remove(dataFolder() + name);
        std::filesystem::create_directories(dataFolder() + name);
    }

    std::string root;

private:
    bool hadOld = false;
    std::string oldValue;
};

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The lines of a log file without the byte-order mark, split at CR LF. A final
// line without CR LF is kept (it would be a fault to find one).
inline std::vector<std::string> readLines(const std::string& path) {
    std::string content = readFile(path);
    if (content.rfind("\xEF\xBB\xBF", 0) == 0) {
        content.erase(0, 3);
    }
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = content.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(content.substr(start, end - start));
    }
    if (start < content.size()) {
        lines.push_back(content.substr(start));
    }
    return lines;
}

// The texts of a log file's engine lines, each without its "???(): " prefix.
inline std::vector<std::string> engineTexts(const std::string& path) {
    std::vector<std::string> texts;
    for (const std::string& line : readLines(path)) {
        const std::size_t at = line.find("?\?\?(): ");
        if (at != std::string::npos)
            texts.push_back(line.substr(at + 7));
    }
    return texts;
}

// The text field of a log line (everything after the fourth TAB-separated field).
inline std::string lineText(const std::string& line) {
    std::size_t pos = 0;
    for (int tabs = 0; tabs < 3; ++tabs) {
        pos = line.find('\t', pos);
        if (pos == std::string::npos) {
            return std::string();
        }
        ++pos;
    }
    return line.substr(pos);
}

// A wall clock the test moves by hand.
struct ScriptedClock {
    static inline WallClock now{1714588212, 45000}; // 2024-05-01 18.30.12.045 UTC
    static WallClock read() { return now; }
};

} // namespace logtest
