#pragma once
// Sealed save files. A small binary record is deflated, XOR-ed with a key
// stream and given a 68-byte header carrying an MD5 digest: any change to the
// file, by damage or by hand, makes it fail to open. Each good load leaves a
// known-good copy (name + "knowngood") to fall back on; a file that fails is
// kept aside as name + ".corrupt" and name + ".corrupt_local".
//
// Layout (little-endian): 0 text tag "VN1" (32 bytes, zero-filled), 32
// version tag "2.1" (16 bytes), 48 sequence seed (u32), 52 MD5 of the key
// hash's four bytes followed by the payload, 68 payload (the deflated record,
// scrambled by the key stream).
//
// The key hash is never stored: it comes from the file name (without folder)
// and the caller's key text, so a file renamed or sealed with another text
// does not open. These routines read and write plain disk files.

#include <cstdint>

#include "engine/core/ByteBlock.h"
#include "engine/core/VString.h"

inline constexpr std::int32_t kSealedHeaderSize = 68;
inline constexpr std::int32_t kSealedSeedOffset = 48;
inline constexpr std::int32_t kSealedDigestOffset = 52;
inline constexpr std::int32_t kSealKeyStreamBytes = 1024;
static_assert(32 + 16 + 4 + 16 == kSealedHeaderSize, "text tag, version tag, seed and digest");

// The key text the game seals its profile files with, unless the fixed
// settings file names another.
inline constexpr const char32_t* kDefaultSealKeyText = U"VN1-profile-seal";
// Where in the fixed settings file the key text may be set.
inline constexpr const char32_t* kSealKeySection = U"Seal";
inline constexpr const char32_t* kSealKeyName = U"keyText";

// 32-bit multiplicative hash over the code units up to the first zero unit.
std::uint32_t sealKeyHash(const VString& text);

// The 1024-byte key stream: 256 outputs of a PCG32 seeded with (keyHash,
// sequenceSeed), each stored little-endian.
ByteBlock sealKeyStream(std::uint32_t keyHash, std::uint32_t sequenceSeed);

// Builds the sealed form of in. False (out empty) when compression fails.
bool sealBlock(ByteBlock& out, const ByteBlock& in, std::uint32_t keyHash, std::uint32_t sequenceSeed);
// Checks the digest and opens the block into out. False (out empty) for a
// short block, a wrong digest or a payload that does not decompress.
bool unsealBlock(const ByteBlock& sealed, ByteBlock& out, std::uint32_t keyHash);
// unsealBlock, then copies into dest only a result of exactly expectedSize.
bool unsealExact(const ByteBlock& sealed, void* dest, std::int32_t expectedSize, std::uint32_t keyHash);
// The whole disk file; false when it cannot be opened or read.
bool readWholeFile(ByteBlock& block, const VString& path);

// Seals size bytes and writes them to dir + "/" + name through a temporary file
// that is renamed over the old one, so a failed save leaves the previous file
// intact. A failure is logged, said on stderr and answered false.
bool saveSealedFile(const VString& dir, const VString& name, const VString& keyText, const void* data,
                    std::int32_t size);
// What loading found.
struct SealedLoad {
    bool loaded = false; // dest was filled (from the file or its known-good copy)
    // The file is there but could not be read (no permission, a folder in its
    // place, an I/O error): unlike a missing one it must not be saved over in
    // this run. Said on stderr and in the log.
    bool primaryUnreadable = false;
};
// Loads a sealed file of exactly expectedSize bytes into dest, with the
// known-good fallback when backupEnabled is set; dest is untouched unless
// loaded. The known-good and the corrupt copies are written from the bytes
// read, each as a new file renamed into place. Damage is reported through
// queued log lines; nothing here raises an error.
SealedLoad loadSealedFile(const VString& dir, const VString& name, const VString& keyText, void* dest,
                          std::int32_t expectedSize, bool backupEnabled);
// loadSealedFile(...).loaded.
bool loadWithBackup(const VString& dir, const VString& name, const VString& keyText, void* dest,
                    std::int32_t expectedSize, bool backupEnabled);
// Logs and says on stderr that dir + "/" + name is not saved because it could
// not be read at start.
void reportSaveRefused(const VString& dir, const VString& name);

// The key text from the fixed settings file at staticSettingsPath (section
// "Seal", key "keyText"), or kDefaultSealKeyText when the file or the key is
// absent. Read from disk, never from an archive.
VString readSealKeyText(const VString& staticSettingsPath);
