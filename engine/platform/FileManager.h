#pragma once
// The engine's single gateway for reading data files. In archive mode a name is
// looked up, by its djb2 hash, only in the entry tables of the opened WAD
// archives; otherwise it is a loose file relative to the current directory,
// optionally replaced by the override folder's file. The same object runs the
// archive-creation run: it records every file opened and writes the archives.
//
// Every file handed out is owned by the caller.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/ByteBlock.h"
#include "engine/core/VFileBase.h"
#include "engine/core/VString.h"
#include "engine/core/VekBase.h"
#include "engine/platform/FileManagerIniSource.h"
#include "engine/platform/WadCreationRecord.h"
#include "engine/platform/WadEntry.h"

class ClassInfo;

class FileManager {
public:
    static constexpr std::uint32_t kModeLoose = 0;
    static constexpr std::uint32_t kModeArchive = 1;
    static constexpr std::uint32_t kModeCreation = 2;

    // Makes the archive-form content of a ".tga" name for a creation run: loads
    // the image (override folder allowed), halves it with gamma correction when
    // halve is set, and writes its archive form into out. The image code
    // installs it; a creation run that meets a ".tga" without one fails.
    using ImageArchiveFormWriter = void (*)(const VString& name, bool halve, ByteBlock& out);
    static ImageArchiveFormWriter imageArchiveFormWriter;

    FileManager();
    FileManager(const FileManager&) = delete;
    FileManager& operator=(const FileManager&) = delete;
    // Logs the number of opened archives; a creation run writes its archives
    // here (a failure is logged: a destructor must not throw, so runs that
    // must know call createWads themselves first).
    virtual ~FileManager();

    static ClassInfo& staticClassInfo();
    virtual ClassInfo* classInfo() const;

    // The entry point of every engine read: an archive entry in archive mode
    // (unless diskOnly is set, and then without the override folder), else a
    // loose file. outSize (may be null) receives the file's size.
    std::unique_ptr<VFileBase> open(const VString& name, bool useOverride, std::uint32_t* outSize);
    // A loose file; fatal when it cannot be opened. Records it in a creation run.
    std::unique_ptr<VFileBase> openFile(const VString& name, bool useOverride, std::uint32_t* outSize);
    // An archive entry; fatal when no opened archive holds the name. A raw
    // entry is a file of its own bounds (0 to its size) over the archive; a
    // compressed one is inflated into memory.
    std::unique_ptr<VFileBase> openWadEntry(const VString& name, std::uint32_t* outSize);
    // The same for an entry of the entry map.
    std::unique_ptr<VFileBase> openEntry(const WadEntry& entry, std::uint32_t* outSize);

    // Whether the file opens for reading on disk; never consults archives.
    static bool exists(const VString& name, bool useOverride);
    // Whether the entry map holds the name's hash (an opened archive's own
    // name included).
    bool hasWadEntry(const VString& name) const;
    // Checks, without reading, that a later open of the name succeeds; fatal
    // when it would not.
    void verify(const VString& name, bool useOverride);
    // "override.hq1x/" + name when hq2x_generic is 1 and that file exists,
    // else the name.
    static VString overridePath(const VString& name);

    // Forms the archive's file name (base name + "." + the three scale
    // factors + "x") and, in archive mode, reads its table; an archive that is
    // already open is ignored.
    void loadWad(const VString& baseName);
    // Writes one archive per archive name of the creation records, with
    // diskOnly set for good.
    void createWads();
    // Writes the archive wadName from its creation records into
    // wadOutputFolder (the archive name's own folder dropped), with ".z"
    // appended when compress is set, and removes those records.
    void writeWad(const VString& wadName, bool compress);

    // "crash.VN1.mdmp".
    static VString minidumpFileName();

    // The storage decision of a compressing run: ".jpg" and ".ogg" stay raw;
    // anything else is stored compressed only when the stream is below 98 %
    // of the size (both sizes taken as single-precision first).
    static bool keepCompressed(const VString& name, std::uint32_t size, std::uint32_t compressedSize);
    // One zlib stream of the bytes, made by Zopfli with a single iteration.
    static ByteBlock zopfliCompress(const std::uint8_t* bytes, std::int32_t size);

    // Sets diskOnly for one operation when asked to, and puts the previous
    // value back when it ends, also when it ends by an exception.
    class DiskOnlyScope {
    public:
        DiskOnlyScope(FileManager& manager, bool setDiskOnly) : owner(manager), saved(manager.diskOnly) {
            if (setDiskOnly)
                owner.diskOnly = 1;
        }
        ~DiskOnlyScope() { owner.diskOnly = saved; }
        DiskOnlyScope(const DiskOnlyScope&) = delete;
        DiskOnlyScope& operator=(const DiskOnlyScope&) = delete;

    private:
        FileManager& owner;
        std::uint8_t saved;
    };

    // Whether the current settings read archives (mode 1, diskOnly clear).
    bool readsArchives() const { return mode == kModeArchive && diskOnly == 0; }

    std::uint32_t mode = kModeArchive;
    std::uint8_t diskOnly = 0;
    std::unordered_map<std::uint32_t, WadEntry> entries;
    std::unordered_map<std::uint32_t, WadCreationRecord> creationRecords;
    VString currentWadName;
    // Its children are the opened WadArchive objects, in opening order.
    VekBase archiveList;
    std::vector<VString> recordedNames;
    // Where a creation run writes its archives.
    VString wadOutputFolder = U"./wad/win/";

private:
    void recordForCreation(const VString& name);
    void readWadTable(const VString& archivePath);
    ByteBlock creationContent(const VString& name);
    void insertEntry(const WadEntry& entry);
    [[noreturn]] void damagedArchive(const VString& archivePath, const VString& reason);

    FileManagerIniSource iniSource;
};
