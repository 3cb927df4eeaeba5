/*
 * Saves small records in sealed form and loads them back, with a second copy to fall back on.
 * Saving hashes the file name and key text, compresses the record, XORs it with a key stream,
 * digests the result and replaces the file in one step. Loading runs the same steps backwards,
 * checking the digest before anything is decompressed. A primary file that opens refreshes the
 * known-good copy; one that does not is copied aside before the fallback is tried.
 */
#include "engine/platform/SealedFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <stdexcept>

#include "engine/core/Format.h"
#include "engine/core/Logger.h"
#include "engine/core/Md5.h"
#include "engine/core/MemoryIniFile.h"
#include "engine/core/Pcg32.h"
#include "engine/core/PlatformUtils.h"
#include "engine/core/VFile.h"
#include "engine/core/Vek.h"
#include "engine/platform/FixedUtf8String.h"
#include "engine/platform/WadFormat.h"

namespace {

// Seed and multiplier of the key hash; files sealed with other values do not
// open.
constexpr std::uint32_t kKeyHashSeed = 2166136261u;
constexpr std::uint32_t kKeyHashMultiplier = 16777619u;

// Appended without a dot: "a.dat" becomes "a.datknowngood".
constexpr const char32_t* kKnownGoodSuffix = U"knowngood";

// An empty block counts as all zero too, so a file of length 0 is logged as ZEROED. The answer
// only picks the wording of the log line.
bool allZero(const ByteBlock& block) {
    for (std::int32_t i = 0; i < block.size; ++i) {
        if (block.pData[i] != 0)
            return false;
    }
    return true;
}

// A copy of bytes already read, written as a new file and renamed into
// place: a full disk or a link planted at the name leaves the old copy whole.
// Its failure costs only the copy, so it is logged and loading goes on.
void writeCopy(const ByteBlock& bytes, const VString& path) {
    try {
        VFile::replaceWholeFile(path, bytes.pData, static_cast<std::uint32_t>(bytes.size));
    } catch (const std::exception& failure) {
        low_level_log(format(U"Copy '^' not written: ^", path, fromUtf8(failure.what(), true)));
    }
}

// Both copies get the same bytes and replace those left by earlier damage. The damaged file itself
// stays where it is.
void setAside(const ByteBlock& bytes, const VString& path) {
    writeCopy(bytes, path + U".corrupt");
    writeCopy(bytes, path + U".corrupt_local");
}

void logSaveFailure(const VString& path, const VString& reason) {
    reportToUser(format(U"Failed to save sealed file '^': ^", path, reason));
}

// Reads a whole disk file; the errno of the failure, ENOENT when it is missing.
int readDiskFile(ByteBlock& block, const VString& path) {
    block.resize(0);
    try {
        VFile file(VFile::kModeRead, path);
        // A failed open can show up as a stored errno instead of an exception, so it is checked
        // before the size is used.
        if (file.lastErrno != 0)
            return file.lastErrno;
        block.resize(file.fileSize);
        file.read(block.pData, static_cast<std::uint32_t>(block.size), true);
        return 0;
    } catch (const std::exception&) {
        block.resize(0);
        // The loader takes 0 as success and ENOENT as a first start. An exception must report
        // neither, so both become EIO and the file counts as present but unreadable.
        return errno != 0 && errno != ENOENT ? errno : EIO;
    }
}

} // namespace

std::uint32_t sealKeyHash(const VString& text) {
    std::uint32_t hash = kKeyHashSeed;
    for (const char32_t unit : text) {
        if (unit == 0)
            break;
        // Multiplies first, then XORs in the whole code unit, wrapping at 32 bits. The text "a"
        // gives 0x050c5d7e. Changing the order or the width would change the key of existing
        // files.
        hash = (hash * kKeyHashMultiplier) ^ static_cast<std::uint32_t>(unit);
    }
    return hash;
}

// The same two inputs give the same bytes, which lets unsealBlock rebuild the stream from the key
// hash and the seed in the header.
ByteBlock sealKeyStream(std::uint32_t keyHash, std::uint32_t sequenceSeed) {
    Pcg32 generator;
    generator.seed(keyHash, sequenceSeed);
    ByteBlock key;
    key.resize(kSealKeyStreamBytes);
    for (std::int32_t i = 0; i < kSealKeyStreamBytes; i += 4)
        wad::writeU32(key.pData + i, generator.next());
    return key;
}

bool sealBlock(ByteBlock& out, const ByteBlock& in, std::uint32_t keyHash, std::uint32_t sequenceSeed) {
    out.resize(0);
    try {
        ByteBlock payload;
        // Compression must come before the XOR, because the XOR hides the repetition that
        // compression needs.
        in.compress(payload);
        payload.xorWith(sealKeyStream(keyHash, sequenceSeed));
        std::uint8_t digest[16];
        // The digest covers the bytes as stored, after the XOR, so a reader can check it before
        // undoing anything. The key hash goes in first, so another key text changes the digest
        // too.
        Md5::digest(digest, keyHash, payload.pData, payload.size);

        FixedUtf8String<32> textTag;
        textTag.assign(U"VN1");
        FixedUtf8String<16> versionTag;
        versionTag.assign(format(U"^.^", 2, 1));

        // Built in a local block and moved to out last, so an exception on the way cannot leave
        // half a header there.
        ByteBlock sealed;
        sealed.resize(kSealedHeaderSize);
        std::memcpy(sealed.pData, textTag.bytes, sizeof(textTag.bytes));
        std::memcpy(sealed.pData + 32, versionTag.bytes, sizeof(versionTag.bytes));
        wad::writeU32(sealed.pData + kSealedSeedOffset, sequenceSeed);
        std::memcpy(sealed.pData + kSealedDigestOffset, digest, sizeof(digest));
        sealed.append(payload.pData, payload.size);
        out = std::move(sealed);
        return true;
    } catch (const std::exception&) {
        out.resize(0);
        return false;
    }
}

bool unsealBlock(const ByteBlock& sealed, ByteBlock& out, std::uint32_t keyHash) {
    out.resize(0);
    // Also keeps payloadSize from going negative below. A block of exactly 68 bytes passes, with
    // an empty payload.
    if (sealed.size < kSealedHeaderSize)
        return false;
    const std::uint8_t* payloadBytes = sealed.pData + kSealedHeaderSize;
    const std::int32_t payloadSize = sealed.size - kSealedHeaderSize;
    std::uint8_t digest[16];
    Md5::digest(digest, keyHash, payloadBytes, payloadSize);
    // Damage to the payload and a wrong key hash both end here, and the caller cannot tell them
    // apart.
    if (std::memcmp(digest, sealed.pData + kSealedDigestOffset, sizeof(digest)) != 0)
        return false;
    try {
        ByteBlock payload;
        payload.append(payloadBytes, payloadSize);
        // XOR undoes itself: applying the stream used for sealing brings the compressed bytes
        // back.
        payload.xorWith(sealKeyStream(keyHash, wad::readU32(sealed.pData + kSealedSeedOffset)));
        payload.decompress(out);
        return true;
    } catch (const std::exception&) {
        // Decompression may have filled part of out before it failed.
        out.resize(0);
        return false;
    }
}

bool unsealExact(const ByteBlock& sealed, void* dest, std::int32_t expectedSize, std::uint32_t keyHash) {
    ByteBlock record;
    // The size is checked before the copy, so a record of another length leaves dest as it was.
    if (!unsealBlock(sealed, record, keyHash) || record.size != expectedSize)
        return false;
    // With size 0 either pointer may be null, which memcpy does not allow even for zero bytes.
    if (expectedSize > 0)
        std::memcpy(dest, record.pData, static_cast<std::size_t>(expectedSize));
    return true;
}

bool readWholeFile(ByteBlock& block, const VString& path) { return readDiskFile(block, path) == 0; }

bool saveSealedFile(const VString& dir, const VString& name, const VString& keyText, const void* data,
                    std::int32_t size) {
    const VString path = dir + U"/" + name;
    // The folder is left out of the hash, so a file moved to another folder still opens under its
    // own name.
    const std::uint32_t keyHash = sealKeyHash(name + keyText);
    // A new seed for each save gives the same record different bytes on disk. It also advances the
    // shared random generator.
    const std::uint32_t sequenceSeed = globalRandom.next();
    ByteBlock sealed;
    // The sealed block is finished in memory before the disk is touched, so a failure here leaves
    // the old file as it was.
    try {
        ByteBlock record;
        record.append(data, size);
        if (!sealBlock(sealed, record, keyHash, sequenceSeed)) {
            logSaveFailure(path, U"the record could not be sealed");
            return false;
        }
    } catch (const std::exception& failure) {
        logSaveFailure(path, fromUtf8(failure.what(), true));
        return false;
    }
    try {
        VFile::replaceWholeFile(path, sealed.pData, static_cast<std::uint32_t>(sealed.size));
    } catch (const std::exception& failure) {
        logSaveFailure(path, fromUtf8(failure.what(), true));
        return false;
    }
    return true;
}

SealedLoad loadSealedFile(const VString& dir, const VString& name, const VString& keyText, void* dest,
                          std::int32_t expectedSize, bool backupEnabled) {
    SealedLoad outcome;
    const VString path = dir + U"/" + name;
    const std::uint32_t keyHash = sealKeyHash(name + keyText);
    ByteBlock file;
    const int readError = readDiskFile(file, path);
    const bool primaryExists = readError == 0;
    if (primaryExists) {
        if (unsealExact(file, dest, expectedSize, keyHash)) {
            // Copied only after the primary has opened, so a damaged file cannot replace the good
            // copy.
            writeCopy(file, path + kKnownGoodSuffix);
            outcome.loaded = true;
            return outcome;
        }
        low_level_log(format(allZero(file) ? U"Primary ZEROED '^'." : U"Primary corrupt '^'.", name));
        if (!backupEnabled)
            low_level_log(U"(backup disabled).");
        // Runs with the backup disabled as well: the damaged bytes are kept before a later save
        // can overwrite them.
        setAside(file, path);
    } else if (readError != ENOENT && readError != ENOTDIR) {
        // Only a missing file means a first start. One that is there but
        // cannot be read holds the player's data all the same.
        outcome.primaryUnreadable = true;
        reportToUser(format(U"Save file '^' exists but cannot be read (^); it will not be overwritten in this run.",
                            path, VFile::errnoText(readError)));
    }
    if (!backupEnabled)
        return outcome;

    const VString backupPath = path + kKnownGoodSuffix;
    ByteBlock backup;
    // The fallback is tried for a damaged, a missing and an unreadable primary alike.
    if (!readWholeFile(backup, backupPath)) {
        if (primaryExists)
            low_level_log(U"Backup doesn't exist.");
        return outcome;
    }
    if (!primaryExists)
        low_level_log(format(U"Backup without primary for '^'.", name));
    // The copy holds the primary's bytes unchanged, so it opens with the hash of the plain name.
    // Hashing the name with its suffix would fail the digest.
    if (unsealExact(backup, dest, expectedSize, keyHash)) {
        low_level_log(U"Backup worked.");
        // primaryUnreadable stays set if it was, so a caller can see both flags true: data loaded,
        // but the primary must not be overwritten.
        outcome.loaded = true;
        return outcome;
    }
    low_level_log(format(allZero(backup) ? U"Backup ZEROED '^'." : U"Backup corrupt '^'.", name + kKnownGoodSuffix));
    setAside(backup, backupPath);
    return outcome;
}

bool loadWithBackup(const VString& dir, const VString& name, const VString& keyText, void* dest,
                    std::int32_t expectedSize, bool backupEnabled) {
    // Drops primaryUnreadable; a caller that has to decide whether saving is allowed needs
    // loadSealedFile.
    return loadSealedFile(dir, name, keyText, dest, expectedSize, backupEnabled).loaded;
}

// Only reports. Holding back the save is up to the caller.
void reportSaveRefused(const VString& dir, const VString& name) {
    logSaveFailure(dir + U"/" + name, U"it could not be read at start, and the defaults must not replace it");
}

VString readSealKeyText(const VString& staticSettingsPath) {
    // The file is optional, so when it is absent the key lookup below fails and the default is
    // used.
    MemoryIniFile settings(staticSettingsPath, MemoryIniFile::kDisk | MemoryIniFile::kOptional);
    if (!settings.hasKey(kSealKeySection, kSealKeyName))
        return kDefaultSealKeyText;
    return settings.getString(kSealKeySection, kSealKeyName);
}
