#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace assets {

// Where the generator writes: the tarnwick loose tree, the classic program's loose
// files (packed into its archive afterwards), the program folder and the build folder
// (contact sheets).
class Output {
public:
    Output(std::filesystem::path data, std::filesystem::path classic, std::filesystem::path program,
           std::filesystem::path build);

    std::filesystem::path dataPath(const std::string& name) const { return m_data / name; }
    // Also records `name` as an entry of the classic archive written by this step.
    std::filesystem::path classicPath(const std::string& name) const;
    // Writes the recorded classic entries of step `kind`; the archive packs exactly these.
    void writeClassicList(const std::string& kind) const;
    // The entries recorded by every step, sorted.
    std::vector<std::string> readClassicLists() const;
    std::filesystem::path programPath(const std::string& name) const { return m_program / name; }
    std::filesystem::path buildPath(const std::string& name) const { return m_build / name; }
    const std::filesystem::path& classicRoot() const { return m_classic; }

private:
    std::filesystem::path classicListPath(const std::string& kind) const;

    std::filesystem::path m_data, m_classic, m_program, m_build;
    mutable std::vector<std::string> m_classicNames;
};

// Writes bytes (creating folders); throws with the path on failure.
void writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
void writeTextFile(const std::filesystem::path& path, const std::string& text);

// Little-endian appenders for byte layouts.
void putU16(std::vector<uint8_t>& out, uint32_t v);
void putU32(std::vector<uint8_t>& out, uint32_t v);
void putBytes(std::vector<uint8_t>& out, const std::string& s);

} // namespace assets
