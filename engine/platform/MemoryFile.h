#pragma once
// A file's full contents in memory. The bytes come through the file manager
// at construction, or at the first load() when the owner defers loading.
// Settings, images, sounds, compiled shaders and fonts are all read this way.

#include <cstdint>

#include "engine/core/ByteBlock.h"
#include "engine/core/VString.h"
#include "engine/core/VekBase.h"

class MemoryFile : public VekBase {
public:
    static constexpr std::uint32_t kDeferred = 0x1; // may load later, when the load mode allows
    static constexpr std::uint32_t kOverride = 0x2; // the override folder may replace the file
    static constexpr std::uint32_t kDisk = 0x4;     // read from disk even in archive mode

    // Bytes held by all memory files now (reported as "memoryfiles").
    static std::int32_t bytesHeld;

    // Loads at once, or, with kDeferred while the engine's load mode is not 0,
    // only has the file manager verify that the file can be opened (fatal when
    // it cannot).
    MemoryFile(const VString& fileName, std::uint32_t fileFlags);
    ~MemoryFile() override;

    // Reads the file if it has a name and nothing is loaded yet, so calling it
    // again is harmless.
    void load();
    // Frees the bytes; the file can load again.
    void unload();
    bool isLoaded() const { return block.size != 0; }

    ByteBlock block;
    VString name;
    std::uint32_t flags = 0;
};
