#pragma once
// What the end-to-end tests share: a private data folder, the fixed settings
// file next to the test program (where the engine looks for it), the log read
// back, and a check that lines appear in a given order.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/PlatformUtils.h"
#include "tests/core/LoggerTestSupport.h"

namespace e2e {

// The fixed settings as the asset generator writes them.
inline void ensureStaticSettings() {
    const std::string path = toUtf8(getProgramDirectoryWithSlash() + U"VN1.cfg.static");
    if (std::filesystem::exists(path)) {
        return;
    }
    std::ofstream out(path, std::ios::binary);
    out << "[Vek]\nwarning=Do NOT modify this file unless you are explicitly instructed to do so!\n\n"
           "[Graphics]\nhq2x_font=2\nhq2x_generic=2\nhq2x_ui=2\n";
}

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
