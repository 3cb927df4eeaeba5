/*
 * Opens files by name from disk or from WAD archives, and builds such archives out of the files a
 * run has opened. Both ways go through open(): names are either hashed and looked up in entries,
 * or opened on disk, where a replacement may take their place. In archive mode loadWad has to come
 * first, because it fills entries. In creation mode it only sets the archive name under which
 * later disk reads are recorded, and the destructor writes the recorded files out. The diskOnly
 * flag keeps reads made for that writing from being recorded themselves.
 */
#include "engine/platform/FileManager.h"

#include <zlib.h>
#include <zlib_container.h>
#include <zopfli.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "engine/core/ClassInfo.h"
#include "engine/core/FatalError.h"
#include "engine/core/Format.h"
#include "engine/core/MemoryIniFile.h"
#include "engine/core/NameHash.h"
#include "engine/core/PlatformUtils.h"
#include "engine/core/VFile.h"
#include "engine/core/VFileMemory.h"
#include "engine/core/Vek.h"
#include "engine/core/VekException.h"
#include "engine/platform/WadArchive.h"
#include "engine/platform/WadEntryFile.h"
#include "engine/platform/WadFormat.h"

namespace {

// The key of entries and creationRecords, and also the value stored in the archive table. A change
// of hash or seed would make names unfindable in archives already written.
std::uint32_t nameHash(const VString& name) { return hashVString(name.c_str(), kNameHashSeed); }

[[noreturn]] void failedToOpen(const VString& path, int error) {
    VEK_ERROR(format(U"Failed to open file '^' (errno ^:^, cwd ^)", path, static_cast<std::int32_t>(error),
                     VFile::errnoText(error), getCurrentDirectory()));
}

// Creates every missing level of a folder path (ending in "/" or not).
void createFolders(const VString& folder) {
    // The search starts at index 1 so that a leading slash does not ask for a folder with an empty
    // name. For "a/b/c" the loop creates "a" and "a/b", and the call after it creates "a/b/c".
    for (std::size_t slash = folder.find(U'/', 1); slash != VString::npos; slash = folder.find(U'/', slash + 1))
        createDirectory(folder.substr(0, slash));
    createDirectory(folder);
}

void writeU32To(VFile& file, std::uint32_t value) {
    std::uint8_t bytes[4];
    wad::writeU32(bytes, value);
    file.write(bytes, 4);
}

} // namespace

FileManager::ImageArchiveFormWriter FileManager::imageArchiveFormWriter = nullptr;

ClassInfo& FileManager::staticClassInfo() {
    static ClassInfo record(classNameHash(U"FileManager"), U"FileManager", &record, sizeof(FileManager), nullptr);
    return record;
}

ClassInfo* FileManager::classInfo() const { return &staticClassInfo(); }

FileManager::FileManager() : iniSource(*this) {
    // The destructor withdraws this again, since iniSource is a member and dies with the manager.
    MemoryIniFile::setSource(&iniSource);
    Vek::log(U"Starting...");
}

FileManager::~FileManager() {
    Vek::log(format(U"^ opened WAD files.", archiveList.childCount));
    if (mode == kModeCreation) {
        // Nothing may leave a destructor, as an escaping exception would end the program.
        // VekException derives from std::exception, so its handler has to stand first.
        try {
            createWads();
        } catch (const VekException&) {
            // Already logged where it was raised.
        } catch (const std::exception& failure) {
            Vek::log(format(U"WAD creation failed: ^", fromUtf8(failure.what(), true)));
        }
    }
    // Another source may have been set in the meantime; that one is left in place.
    if (&MemoryIniFile::source() == &iniSource)
        MemoryIniFile::setSource(nullptr);
}

std::unique_ptr<VFileBase> FileManager::open(const VString& name, bool useOverride, std::uint32_t* outSize) {
    // useOverride has no effect on this path: replacements are looked for on disk only.
    if (readsArchives())
        return openWadEntry(name, outSize);
    return openFile(name, useOverride, outSize);
}

std::unique_ptr<VFileBase> FileManager::openFile(const VString& name, bool useOverride, std::uint32_t* outSize) {
    const VString path = useOverride ? overridePath(name) : name;
    auto file = std::make_unique<VFile>(VFile::kModeRead, path);
    if (file->lastErrno != 0)
        failedToOpen(path, file->lastErrno);
    if (outSize != nullptr)
        *outSize = static_cast<std::uint32_t>(file->fileSize);
    // Recorded only after the open succeeded, and under the name asked for rather than the
    // replacement's path, because that is the name an archive lookup will hash.
    if (mode == kModeCreation && diskOnly == 0)
        recordForCreation(name);
    return file;
}

void FileManager::recordForCreation(const VString& name) {
    const std::uint32_t hash = nameHash(name);
    const auto found = creationRecords.find(hash);
    if (found != creationRecords.end()) {
        // Two names with one hash could not both be found in an archive: the
        // second would silently read the first one's bytes.
        if (found->second.name != name) {
            VEK_ERROR(format(U"WAD creation: '^' and '^' have the same name hash ^.", found->second.name, name,
                             HexArg(hash, 8)));
        }
        // The first opening decides the archive: a file opened again after loadWad has changed
        // currentWadName stays with the earlier one.
        Vek::log(format(U"Skipping already existing file '^' in wad creation.", name));
        return;
    }
    WadCreationRecord record;
    record.name = name;
    record.nameHash = hash;
    record.archiveName = currentWadName;
    creationRecords.emplace(hash, std::move(record));
    recordedNames.push_back(name);
}

std::unique_ptr<VFileBase> FileManager::openWadEntry(const VString& name, std::uint32_t* outSize) {
    const auto found = entries.find(nameHash(name));
    if (found == entries.end())
        VEK_ERROR(format(U"WAD entry ^ not found.", name));
    return openEntry(found->second, outSize);
}

// A raw entry is read in place through a window on the archive, while a compressed one is inflated
// whole into memory. Each call opens the archive anew, so entries open at the same time do not
// share a read position.
std::unique_ptr<VFileBase> FileManager::openEntry(const WadEntry& entry, std::uint32_t* outSize) {
    std::unique_ptr<VFileBase> archive = openFile(entry.archivePath, false, nullptr);
    if (entry.isRaw()) {
        if (outSize != nullptr)
            *outSize = entry.size;
        // The window takes over the archive file, which therefore stays open as long as the entry
        // does.
        return std::make_unique<WadEntryFile>(std::move(archive), entry.offset, entry.size);
    }
    archive->seek(static_cast<std::int32_t>(entry.offset));
    ByteBlock stored;
    stored.resize(static_cast<std::int32_t>(entry.storedSize));
    archive->read(stored.pData, entry.storedSize, true);
    archive.reset();
    auto memory = std::make_unique<VFileMemory>(static_cast<std::int32_t>(entry.size));
    // zlib wants somewhere to write even for an empty result.
    std::uint8_t emptyTarget = 0;
    uLongf inflatedLength = entry.size;
    uLong sourceLength = entry.storedSize;
    const int result = uncompress2(entry.size != 0 ? memory->data() : &emptyTarget, &inflatedLength, stored.pData,
                                   &sourceLength);
    // uncompress2 writes back the length it produced, so a stream that ends short of entry.size
    // fails here just as a corrupt one does.
    VEK_ASSERT(result == Z_OK && inflatedLength == entry.size);
    if (outSize != nullptr)
        *outSize = entry.size;
    return memory;
}

bool FileManager::exists(const VString& name, bool useOverride) {
    return fileExists(useOverride ? overridePath(name) : name);
}

bool FileManager::hasWadEntry(const VString& name) const { return entries.count(nameHash(name)) != 0; }

void FileManager::verify(const VString& name, bool useOverride) {
    // For archives a table lookup is enough; on disk the file is really opened, which also shows
    // up one that exists but cannot be read.
    if (readsArchives()) {
        if (!hasWadEntry(name))
            VEK_ERROR(U"File '" + name + U"' does not exist.");
        return;
    }
    VFile file(VFile::kModeRead, useOverride ? overridePath(name) : name);
    if (file.lastErrno != 0) {
        VEK_ERROR(format(U"File ^ verification failed (errno ^:^, cwd ^)", name, file.lastErrno,
                         VFile::errnoText(file.lastErrno), getCurrentDirectory()));
    }
}

// Gives back the name itself when there is no replacement, so callers can use the result without a
// test.
VString FileManager::overridePath(const VString& name) {
    if (vek != nullptr && vek->hq2x_generic == 1) {
        VString replacement = U"override.hq1x/" + name;
        if (fileExists(replacement))
            return replacement;
    }
    return name;
}

VString FileManager::minidumpFileName() { return VString(U"crash.") + U"VN1" + U".mdmp"; }

// ---------------------------------------------------------------- reading archives

void FileManager::loadWad(const VString& baseName) {
    // Set in every mode, because recordForCreation needs it as well. The base name "data" with the
    // settings 2, 1 and 3 gives "data.213x".
    currentWadName = format(U"^.^^^x", baseName, vek->hq2x_generic, vek->hq2x_ui, vek->hq2x_font);
    if (mode != kModeArchive)
        return;
    const std::uint32_t archiveHash = nameHash(currentWadName);
    if (entries.count(archiveHash) != 0)
        return;
    // The archive is entered under the hash of its own name; this is the mark by which the test
    // above recognises a second call for the same archive.
    WadEntry self;
    self.archivePath = currentWadName;
    self.nameHash = archiveHash;
    insertEntry(self);
    archiveList.addChild(new WadArchive(openFile(currentWadName, false, nullptr)));
    readWadTable(currentWadName);
}

// The map is shared by all loaded archives, so a hash that occurs in two of them throws just like
// one repeated within a single table.
void FileManager::insertEntry(const WadEntry& entry) {
    if (!entries.emplace(entry.nameHash, entry).second)
        throw std::runtime_error("Map already contains key (insert).");
}

void FileManager::damagedArchive(const VString& archivePath, const VString& reason) {
    VEK_ERROR(format(U"WAD file '^' is damaged: ^.", archivePath, reason));
}

void FileManager::readWadTable(const VString& archivePath) {
    std::unique_ptr<VFileBase> file = openFile(archivePath, false, nullptr);
    // Held in 64 bits so that the range checks below compare without wrapping.
    const std::uint64_t fileSize = static_cast<std::uint32_t>(file->fileSize);
    if (fileSize < wad::kHeaderSize)
        damagedArchive(archivePath, format(U"^ bytes are too short for its header", fileSize));
    std::uint8_t header[wad::kHeaderSize];
    file->read(header, wad::kHeaderSize, true);
    VEK_ASSERT(wad::readU32(header) == wad::readU32(wad::kMagic) &&
               wad::readU32(header + 4) == wad::readU32(wad::kMagic + 4));
    VEK_ASSERT(wad::readU32(header + 8) == wad::kVersion);
    const std::int32_t count = static_cast<std::int32_t>(wad::readU32(header + 12));
    if (count <= 0)
        return;
    const std::uint64_t tableEnd = wad::dataStart(static_cast<std::uint64_t>(count));
    // Checked before the table is allocated, so a damaged count cannot ask for more memory than
    // the file could fill.
    if (tableEnd > fileSize)
        damagedArchive(archivePath, format(U"its table of ^ entries does not fit in its ^ bytes", count, fileSize));
    ByteBlock table;
    table.resize(static_cast<std::int32_t>(tableEnd - wad::kHeaderSize));
    file->read(table.pData, static_cast<std::uint32_t>(table.size), true);
    for (std::int32_t i = 0; i < count; ++i) {
        const std::uint8_t* bytes = table.pData + static_cast<std::size_t>(i) * wad::kEntrySize;
        WadEntry entry;
        entry.archivePath = archivePath;
        // Four 32-bit values per entry, in the order in which writeWad writes them: hash, offset,
        // size, stored size.
        entry.nameHash = wad::readU32(bytes);
        entry.offset = wad::readU32(bytes + 4);
        entry.size = wad::readU32(bytes + 8);
        entry.storedSize = wad::readU32(bytes + 12);
        // The sum needs 64 bits: offset 4000000000 plus 400000000 stored bytes would wrap to
        // 105032704 in 32 bits and pass the test.
        if (entry.offset < tableEnd || std::uint64_t{entry.offset} + entry.storedSize > fileSize) {
            damagedArchive(archivePath, format(U"entry ^ (hash ^) lies outside the data", i, HexArg(entry.nameHash, 8)));
        }
        // openEntry allocates entry.size bytes before inflating and passes the size as a signed
        // 32-bit number, so both limits are enforced here, while the table is read.
        const bool impossibleSize = entry.size > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()) ||
                                    std::uint64_t{entry.size} > std::uint64_t{entry.storedSize} * wad::kMaxInflateRatio;
        if (!entry.isRaw() && impossibleSize) {
            damagedArchive(archivePath, format(U"entry ^ (hash ^) cannot inflate ^ bytes to ^", i,
                                               HexArg(entry.nameHash, 8), entry.storedSize, entry.size));
        }
        insertEntry(entry);
    }
}

// ---------------------------------------------------------------- the creation run

void FileManager::createWads() {
    // Stops openFile from adding records while this loop is emptying them.
    diskOnly = 1;
    // Each writeWad erases the records it wrote, and next comes from a record still present, so
    // every round shrinks the map. With files a and c recorded for X and b for Y, opened in the
    // order a, b, c, X is written first with a and c, then Y with b.
    while (!creationRecords.empty()) {
        // The archive of the earliest recorded file goes first, so runs over
        // the same files write in the same order.
        VString next = creationRecords.begin()->second.archiveName;
        for (const VString& name : recordedNames) {
            const auto found = creationRecords.find(nameHash(name));
            if (found != creationRecords.end()) {
                next = found->second.archiveName;
                break;
            }
        }
        writeWad(next, false);
    }
}

// Images are stored in the form the installed writer produces, at half size if a companion such as
// "hero.tga.wadcreate" asks for it; other files are stored byte for byte. The replacement of a
// file is used if there is one.
ByteBlock FileManager::creationContent(const VString& name) {
    if (endsWith(name, U".tga")) {
        bool halve = false;
        MemoryIniFile companion(name + U".wadcreate", MemoryIniFile::kOptional | MemoryIniFile::kDisk);
        if (!companion.sections.empty()) {
            halve = companion.getBool(U"WAD", U"bShouldHalve");
            if (halve)
                Vek::log(format(U"Autohalving ^", name));
        }
        if (imageArchiveFormWriter == nullptr)
            VEK_ERROR(format(U"No image writer is installed to store '^' in an archive.", name));
        ByteBlock form;
        imageArchiveFormWriter(name, halve, form);
        return form;
    }
    std::uint32_t size = 0;
    std::unique_ptr<VFileBase> file = open(name, true, &size);
    // ByteBlock counts its bytes in a signed 32-bit number.
    if (size > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
        VEK_ERROR(format(U"'^' is too large for an archive.", name));
    ByteBlock content;
    content.resize(static_cast<std::int32_t>(size));
    file->read(content.pData, size, true);
    return content;
}

// Compression must save more than 2 percent: of 1000 bytes, a stream of 979 is kept and one of 980
// is not. JPEG and Ogg data is already compressed and is stored raw.
bool FileManager::keepCompressed(const VString& name, std::uint32_t size, std::uint32_t compressedSize) {
    if (endsWith(name, U".jpg") || endsWith(name, U".ogg"))
        return false;
    const float uncompressed = static_cast<float>(size);
    const float compressed = static_cast<float>(compressedSize);
    return static_cast<double>(uncompressed) * 0.98 > static_cast<double>(compressed);
}

ByteBlock FileManager::zopfliCompress(const std::uint8_t* bytes, std::int32_t size) {
    ZopfliOptions options;
    ZopfliInitOptions(&options);
    options.verbose = 0;
    options.verbose_more = 0;
    options.numiterations = 1;
    options.blocksplitting = 1;
    options.blocksplittinglast = 0;
    options.blocksplittingmax = 15;
    unsigned char* out = nullptr;
    std::size_t outSize = 0;
    // Produces a zlib stream, the format uncompress2 reads in openEntry. The buffer comes from
    // malloc and belongs to the caller, so it is freed on both the normal and the failing path.
    ZopfliZlibCompress(&options, bytes, static_cast<std::size_t>(size < 0 ? 0 : size), &out, &outSize);
    ByteBlock block;
    try {
        if (outSize > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
            throw std::runtime_error("Compressed entry too large.");
        block.append(out, static_cast<std::int32_t>(outSize));
    } catch (...) {
        std::free(out);
        throw;
    }
    std::free(out);
    return block;
}

// The table stands before the data and holds every stored size, so all contents are prepared in
// memory first, then the header and table are written, then the data.
void FileManager::writeWad(const VString& wadName, bool compress) {
    // Files read for the archive are neither recorded again nor searched in
    // archives.
    DiskOnlyScope diskScope(*this, true);
    createFolders(wadOutputFolder);
    const VString path = wadOutputFolder + fileNameOfPath(wadName) + (compress ? U".z" : U"");
    // Written beside the archive and renamed over it once complete and
    // closed, so a full disk never leaves a cut-off archive under its name.
    const VString temporary = path + U".tmp";
    // Declared before file, so that when an exception unwinds, file is destroyed first and the
    // temporary is removed after it.
    struct RemoveUnlessRenamed {
        std::string path;
        ~RemoveUnlessRenamed() {
            if (!path.empty())
                std::remove(path.c_str());
        }
    } leftover{toUtf8(temporary)};
    VFile file(VFile::kModeWrite, temporary);
    if (file.lastErrno != 0) {
        VEK_ERROR(format(U"Failed to create file '^' (errno ^:^, cwd ^)", path, file.lastErrno,
                         VFile::errnoText(file.lastErrno), getCurrentDirectory()));
    }

    // The records of this archive, in the order their files were first opened.
    std::vector<WadCreationRecord*> members;
    for (const VString& name : recordedNames) {
        const auto found = creationRecords.find(nameHash(name));
        // The pointers stay valid because no record is added during the write and none is erased
        // before the last loop.
        if (found != creationRecords.end() && found->second.archiveName == wadName)
            members.push_back(&found->second);
    }
    const auto count = static_cast<std::uint32_t>(members.size());

    std::int32_t index = 0;
    for (const VString& name : recordedNames) {
        // Counts the names of other archives too, to match the total it is logged against.
        const std::int32_t i = index++;
        const auto found = creationRecords.find(nameHash(name));
        if (found == creationRecords.end() || found->second.archiveName != wadName)
            continue;
        WadCreationRecord& record = found->second;
        ByteBlock content = creationContent(name);
        // The size before compression, which the reader needs to allocate its result; storedSize
        // below is the length that ends up in the file.
        record.size = static_cast<std::uint32_t>(content.size);
        if (compress) {
            Vek::log(format(U"Compressing ^/^...", i, static_cast<std::int32_t>(recordedNames.size())));
            ByteBlock stream = zopfliCompress(content.pData, content.size);
            if (keepCompressed(name, record.size, static_cast<std::uint32_t>(stream.size)))
                content = std::move(stream);
        }
        record.data = std::move(content);
        record.storedSize = static_cast<std::uint32_t>(record.data.size);
    }

    std::uint8_t header[wad::kHeaderSize];
    std::memcpy(header, wad::kMagic, sizeof(wad::kMagic));
    wad::writeU32(header + 8, wad::kVersion);
    wad::writeU32(header + 12, count);
    file.write(header, wad::kHeaderSize);
    Vek::log(format(U"Writing: WAD ^ (^ entries).", wadName, count));

    // Kept in 64 bits so that the 4 GiB test can see an overflow of the 32-bit offset field. Each
    // entry is moved up to the next multiple of kAlignment: with an alignment of 16, offset 100
    // would get a gap of 12 bytes and become 112.
    std::uint64_t offset = wad::dataStart(count);
    for (WadCreationRecord* record : members) {
        record->gapBytes = 0;
        if (offset % wad::kAlignment != 0) {
            record->gapBytes = static_cast<std::uint32_t>(wad::kAlignment - offset % wad::kAlignment);
            offset += record->gapBytes;
        }
        if (offset + record->storedSize > std::numeric_limits<std::uint32_t>::max())
            VEK_ERROR(format(U"WAD ^ would grow past 4 GiB at '^'.", wadName, record->name));
        writeU32To(file, record->nameHash);
        writeU32To(file, static_cast<std::uint32_t>(offset));
        writeU32To(file, record->size);
        writeU32To(file, record->storedSize);
        offset += record->storedSize;
    }

    static constexpr std::uint8_t kZeros[wad::kAlignment] = {};
    // Must follow the same order and gaps as the table loop, or the offsets already written would
    // point at the wrong bytes. A gap is always shorter than kAlignment, so kZeros covers it.
    for (WadCreationRecord* record : members) {
        if (record->gapBytes != 0)
            file.write(kZeros, record->gapBytes);
        Vek::log(format(U"Writing: ^ (hash=^ ^/^ bytes).", record->name, HexArg(record->nameHash, 8),
                        record->storedSize, record->size));
        file.write(record->data.pData, static_cast<std::uint32_t>(record->data.size));
    }
    // The data is flushed and the file closed before the rename gives it its final name.
    file.sync();
    file.close();
    if (std::rename(leftover.path.c_str(), toUtf8(path).c_str()) != 0) {
        // Saved at once, since the calls that build the message may change errno.
        const int error = errno;
        VEK_ERROR(format(U"Failed to create file '^' (errno ^:^, cwd ^)", path, error, VFile::errnoText(error),
                         getCurrentDirectory()));
    }
    // An empty path tells the cleanup object that there is nothing left to remove.
    leftover.path.clear();

    // Done only after the rename, and it also frees the contents held in the records. The names
    // stay in recordedNames, which is why lookups from that list must allow for a missing record.
    for (WadCreationRecord* record : members)
        creationRecords.erase(record->nameHash);
}
