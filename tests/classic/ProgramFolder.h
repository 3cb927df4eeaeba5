#pragma once

// Where the classic tests find the build's generated files and leave their own: the program
// folder that CTest names, or else the one of the build that compiled them.

#include <cstdlib>
#include <filesystem>

inline std::filesystem::path buildFolder() { return VEK_BUILD_FOLDER; }

inline std::filesystem::path programFolder() {
    if (const char* dir = std::getenv("VEK_PROGRAM_DIR"))
        return dir;
    return buildFolder() / "bin";
}

// The generated archive, or an empty path when the build has not made it.
inline std::filesystem::path generatedArchive() {
    const std::filesystem::path archive = programFolder() / "Vornak.dat";
    return std::filesystem::exists(archive) ? archive : std::filesystem::path();
}

// Works in a folder of its own, as the program works in its program folder.
class WorkingFolder {
public:
    explicit WorkingFolder(const std::filesystem::path& folder) : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~WorkingFolder() { std::filesystem::current_path(previous_); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    std::filesystem::path previous_;
};
