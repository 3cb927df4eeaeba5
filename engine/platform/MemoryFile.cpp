/*
 * Fills and frees a byte block through the file manager and keeps the running total of bytes held.
 */
#include "engine/platform/MemoryFile.h"

#include <limits>

#include "engine/core/FatalError.h"
#include "engine/core/Format.h"
#include "engine/core/Vek.h"
#include "engine/platform/FileManager.h"

std::int32_t MemoryFile::bytesHeld = 0;

MemoryFile::MemoryFile(const VString& fileName, std::uint32_t fileFlags) : name(fileName), flags(fileFlags) {
    if (vek->loadMode != 0 && (flags & kDeferred) != 0) {
        FileManager::DiskOnlyScope scope(*vek->fileManager, (flags & kDisk) != 0);
        vek->fileManager->verify(name, (flags & kOverride) != 0);
        return;
    }
    load();
}

MemoryFile::~MemoryFile() { unload(); }

void MemoryFile::load() {
    // Size 0 stands for not loaded, so an empty file is read again by each call.
    if (block.size != 0 || name.empty())
        return;
    std::uint32_t size = 0;
    std::unique_ptr<VFileBase> file;
    {
        // The disk setting is needed only to open the file and is put back before the read.
        FileManager::DiskOnlyScope scope(*vek->fileManager, (flags & kDisk) != 0);
        file = vek->fileManager->open(name, (flags & kOverride) != 0, &size);
    }
    if (size > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
        VEK_ERROR(format(U"File '^' is too large to hold in memory.", name));
    // Reading into a local block leaves the object unloaded and the total unchanged if the read
    // throws.
    ByteBlock bytes;
    bytes.resize(static_cast<std::int32_t>(size));
    file->read(bytes.pData, size, true);
    block = std::move(bytes);
    bytesHeld += block.size;
}

void MemoryFile::unload() {
    if (block.size == 0)
        return;
    bytesHeld -= block.size;
    block.resize(0);
}
