#pragma once
// What both fuzz targets need: an engine object, a private working folder, and
// a logger without a file, so that the lines every run queues are dropped
// instead of piling up over millions of runs.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Logger.h"
#include "engine/core/VFile.h"
#include "engine/core/Vek.h"
#include "engine/core/VekBase.h"
#include "engine/platform/FileManager.h"

namespace fuzzsupport {

inline void setUpOnce() {
    static bool done = false;
    if (done)
        return;
    done = true;
    std::string pattern = (std::filesystem::temp_directory_path() / "vek-fuzz-XXXXXX").string();
    const std::string folder = mkdtemp(pattern.data());
    std::filesystem::current_path(folder);
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
    static Vek engine;
    vek = &engine;
    engine.rootObject = new VekBase();
    engine.hq2x_generic = 2;
    engine.hq2x_ui = 2;
    engine.hq2x_font = 2;
    engine.logger = new Logger();
    engine.logger->file.reset();
}

// The engine's file manager, made once, reading loose files from the working
// folder. No resource trackers: what one run loads is gone before the next.
inline FileManager& looseFiles() {
    static FileManager* manager = [] {
        auto* files = new FileManager();
        files->mode = FileManager::kModeLoose;
        vek->fileManager = files;
        vek->loadMode = 2;
        return files;
    }();
    return *manager;
}

// Drops the lines queued by the last run.
inline void dropLogLines() { vek->logger->flushPending(); }

// Writes a new file each time: truncating the old one would have the file
// system flush it to disk on close, thousands of times a second.
inline void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::filesystem::remove(path);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

} // namespace fuzzsupport
