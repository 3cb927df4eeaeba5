#pragma once
// Settings files read through the file manager: from an archive in archive
// mode, from disk otherwise or when the caller asks for the disk (flag 4,
// which sets diskOnly for the read), with the override folder when flag 2 is
// given. The file manager installs it while it lives.

#include "engine/core/MemoryIniFile.h"

class FileManager;

class FileManagerIniSource final : public MemoryIniFile::Source {
public:
    explicit FileManagerIniSource(FileManager& owner) : fileManager(owner) {}

    bool isPresent(const VString& name, std::uint32_t flags) override;
    ByteBlock readWhole(const VString& name, std::uint32_t flags) override;

private:
    FileManager& fileManager;
};
