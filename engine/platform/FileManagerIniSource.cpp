#include "engine/platform/FileManagerIniSource.h"

#include <limits>

#include "engine/core/FatalError.h"
#include "engine/core/Format.h"
#include "engine/core/PlatformUtils.h"
#include "engine/platform/FileManager.h"

bool FileManagerIniSource::isPresent(const VString& name, std::uint32_t flags) {
    FileManager::DiskOnlyScope scope(fileManager, (flags & MemoryIniFile::kDisk) != 0);
    if (fileManager.readsArchives())
        return fileManager.hasWadEntry(name);
    // Only a missing file is absent: one that cannot be read must fail in
    // readWhole, so that the settings it holds are not taken for defaults.
    return pathExists((flags & MemoryIniFile::kOverride) != 0 ? FileManager::overridePath(name) : name);
}

ByteBlock FileManagerIniSource::readWhole(const VString& name, std::uint32_t flags) {
    FileManager::DiskOnlyScope scope(fileManager, (flags & MemoryIniFile::kDisk) != 0);
    std::uint32_t size = 0;
    std::unique_ptr<VFileBase> file = fileManager.open(name, (flags & MemoryIniFile::kOverride) != 0, &size);
    if (size > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
        VEK_ERROR(format(U"Settings file '^' is too large.", name));
    ByteBlock bytes;
    bytes.resize(static_cast<std::int32_t>(size));
    file->read(bytes.pData, size, true);
    return bytes;
}
