#pragma once
// Sealed save files: a small binary record, compressed, XOR-ed with a key
// stream and given an MD5 digest and a 68-byte header, so tampering or damage
// is detected and the file refused. Loading keeps a known-good copy
// (name + "knowngood") of the last file that loaded, falls back to it, and
// copies damaged files aside (+ ".corrupt", + ".corrupt_local").
//
// Layout (little-endian): 0 text tag "VN1" (32 bytes, zero-filled), 32
// version tag "2.1" (16 bytes), 48 sequence seed (u32), 52 MD5 of the key
// hash's four bytes followed by the payload, 68 payload (the compressed record
// after the key-stream XOR).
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
// intact. A failure is logged and answered false.
bool saveSealedFile(const VString& dir, const VString& name, const VString& keyText, const void* data,
                    std::int32_t size);
// Loads a sealed file of exactly expectedSize bytes into dest; backupEnabled
// allows falling back to the known-good copy. Returns whether dest was filled;
// dest is untouched otherwise. Damage is reported only through queued log
// lines; nothing here raises an error.
bool loadWithBackup(const VString& dir, const VString& name, const VString& keyText, void* dest,
                    std::int32_t expectedSize, bool backupEnabled);

// The key text from the fixed settings file at staticSettingsPath (section
// "Seal", key "keyText"), or kDefaultSealKeyText when the file or the key is
// absent. Read from disk, never from an archive.
VString readSealKeyText(const VString& staticSettingsPath);
