// Two ways into the sealed-file loader. First byte even: the rest is a whole
// file on disk, loaded with the known-good fallback. First byte odd: the rest
// is the record after unscrambling, sealed here with a valid digest, so that
// the decompression of the payload sees the fuzzer's bytes as they are.

#include <cstdint>
#include <cstring>
#include <filesystem>

#include "FuzzSupport.h"
#include "engine/core/ByteBlock.h"
#include "engine/core/Md5.h"
#include "engine/platform/SealedFile.h"
#include "engine/platform/WadFormat.h"

namespace {

constexpr std::int32_t kRecordSize = 40;

void loadFile(const std::uint8_t* data, std::size_t size) {
    std::filesystem::create_directories("saves");
    std::filesystem::remove("saves/VN1.proknowngood");
    fuzzsupport::writeFile("saves/VN1.pro", data, size);
    // The same bytes as the known-good copy: the fallback path runs too.
    fuzzsupport::writeFile("saves/VN1.proknowngood", data, size);
    std::uint8_t record[kRecordSize];
    loadWithBackup(U"saves", U"VN1.pro", kDefaultSealKeyText, record, kRecordSize, true);
}

void unsealPayload(const std::uint8_t* data, std::size_t size) {
    const std::uint32_t keyHash = 0x12345678u;
    const std::uint32_t seed = 99;
    ByteBlock payload;
    payload.append(data, static_cast<std::int32_t>(size));
    payload.xorWith(sealKeyStream(keyHash, seed));
    ByteBlock sealed;
    sealed.resize(kSealedHeaderSize);
    std::memset(sealed.pData, 0, kSealedHeaderSize);
    wad::writeU32(sealed.pData + kSealedSeedOffset, seed);
    Md5::digest(sealed.pData + kSealedDigestOffset, keyHash, payload.pData, payload.size);
    sealed.append(payload.pData, payload.size);
    ByteBlock out;
    unsealBlock(sealed, out, keyHash);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > (1u << 20))
        return 0;
    fuzzsupport::setUpOnce();
    if ((data[0] & 1) == 0)
        loadFile(data + 1, size - 1);
    else
        unsealPayload(data + 1, size - 1);
    fuzzsupport::dropLogLines();
    return 0;
}
