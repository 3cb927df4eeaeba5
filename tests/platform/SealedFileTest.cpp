// Sealed save files: round trips, every kind of damage, the known-good copy and
// the corrupt copies, and saves that fail without harming the old file.

#include "PlatformFixture.h"

#include <unistd.h>

#include <cstring>

#include "engine/core/Md5.h"
#include "engine/core/Pcg32.h"
#include "engine/platform/FixedUtf8String.h"
#include "engine/platform/SealedFile.h"
#include "tests/core/FailingReads.h"
#include "tests/core/FullDisk.h"

using namespace platformtest;

namespace {

constexpr std::int32_t kRecordSize = 40;
const VString kKey = U"test-key";

// Plain bytes without padding, so memcmp compares whole records.
struct Record {
    std::uint8_t bytes[kRecordSize];
};

// Consecutive values from the given start: makeRecord(5) holds 5 to 44. Checking bytes[0] is
// therefore enough to tell which save was loaded.
Record makeRecord(std::uint8_t first) {
    Record r{};
    for (int i = 0; i < kRecordSize; ++i)
        r.bytes[i] = static_cast<std::uint8_t>(first + i);
    return r;
}

class SealedFileTest : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        // A fixed seed makes draws from the global generator repeat from run to run.
        globalRandom.seed(1234, 5);
        dir = U"saves";
        std::filesystem::create_directories("saves");
    }

    bool save(const Record& record, const VString& name = U"VN1.pro") {
        return saveSealedFile(dir, name, kKey, record.bytes, kRecordSize);
    }

    // Loads into a record that starts as 0xEE bytes, so an untouched one shows.
    bool load(Record& out, bool backup, const VString& name = U"VN1.pro") {
        std::memset(out.bytes, 0xEE, kRecordSize);
        return loadWithBackup(dir, name, kKey, out.bytes, kRecordSize, backup);
    }

    // Cannot mistake a loaded test record for an untouched one, since makeRecord gives
    // neighbouring bytes different values.
    static bool untouched(const Record& r) {
        for (std::uint8_t b : r.bytes) {
            if (b != 0xEE)
                return false;
        }
        return true;
    }

    VString dir;
};

TEST_F(SealedFileTest, RoundTripWritesTheHeaderAndAKnownGoodCopy) {
    const Record saved = makeRecord(1);
    ASSERT_TRUE(save(saved));
    const Bytes file = readFile("saves/VN1.pro");
    // The header takes 68 bytes: 32 for a name, 16 for a version, 4 for the seed and 16 for the
    // digest. The payload follows. The check comes first because the ranges below would otherwise
    // run past the end.
    ASSERT_GT(file.size(), 68u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 32), std::string("VN1") + std::string(29, '\0'));
    EXPECT_EQ(std::string(file.begin() + 32, file.begin() + 48), std::string("2.1") + std::string(13, '\0'));
    EXPECT_FALSE(std::filesystem::exists("saves/VN1.pro.tmp"));

    Record loaded;
    // It is the successful load with backups on that produces the known-good copy, byte for byte
    // equal to the primary.
    ASSERT_TRUE(load(loaded, true));
    EXPECT_EQ(std::memcmp(loaded.bytes, saved.bytes, kRecordSize), 0);
    EXPECT_EQ(readFile("saves/VN1.proknowngood"), file);
    EXPECT_FALSE(std::filesystem::exists("saves/VN1.pro.corrupt"));
}

TEST_F(SealedFileTest, TwoSavesOfOneRecordDifferAndBothLoad) {
    const Record saved = makeRecord(9);
    ASSERT_TRUE(save(saved, U"a.hst"));
    const Bytes first = readFile("saves/a.hst");
    ASSERT_TRUE(save(saved, U"a.hst"));
    const Bytes second = readFile("saves/a.hst");
    EXPECT_NE(first, second);
    // Offset 48 is where the seed is stored, right after name and version (32 + 16).
    EXPECT_NE(std::memcmp(first.data() + 48, second.data() + 48, 4), 0); // a new sequence seed each time
    Record loaded;
    EXPECT_TRUE(load(loaded, false, U"a.hst"));
    EXPECT_EQ(std::memcmp(loaded.bytes, saved.bytes, kRecordSize), 0);
    // The older bytes still open because the file carries its own seed; loading does not depend on
    // what the last save used.
    writeFile("saves/a.hst", first);
    EXPECT_TRUE(load(loaded, false, U"a.hst"));
    EXPECT_EQ(std::memcmp(loaded.bytes, saved.bytes, kRecordSize), 0);
    // A copy under another name does not open: the name is part of the key.
    writeFile("saves/b.hst", first);
    EXPECT_FALSE(load(loaded, false, U"b.hst"));
    EXPECT_TRUE(untouched(loaded));
}

TEST_F(SealedFileTest, DamagedPrimaryIsRefusedAndCopiedAside) {
    const Record saved = makeRecord(3);
    // Files that are empty or hold nothing but zeros are logged as ZEROED, other damage as
    // corrupt. The offsets aim at separate parts: 67 bytes is one short of the header, 48 hits the
    // seed, 60 the digest and 70 the payload.
    struct Case {
        const char* what;
        std::function<Bytes(Bytes)> damage;
        const char* logLine;
    } cases[] = {
        {"shorter than the header", [](Bytes b) { return Bytes(b.begin(), b.begin() + 67); }, "Primary corrupt 'VN1.pro'."},
        {"payload byte changed", [](Bytes b) { b[70] ^= 1; return b; }, "Primary corrupt 'VN1.pro'."},
        {"digest changed", [](Bytes b) { b[60] ^= 0x80; return b; }, "Primary corrupt 'VN1.pro'."},
        {"seed changed", [](Bytes b) { b[48] ^= 1; return b; }, "Primary corrupt 'VN1.pro'."},
        {"truncated payload", [](Bytes b) { return Bytes(b.begin(), b.end() - 3); }, "Primary corrupt 'VN1.pro'."},
        {"empty", [](Bytes) { return Bytes(); }, "Primary ZEROED 'VN1.pro'."},
        {"all zero", [](Bytes b) { std::fill(b.begin(), b.end(), 0); return b; }, "Primary ZEROED 'VN1.pro'."},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(save(saved));
        const Bytes damaged = c.damage(readFile("saves/VN1.pro"));
        writeFile("saves/VN1.pro", damaged);
        // Copies left by the previous case are removed, so that the checks below can be met just
        // by what this load writes.
        std::filesystem::remove("saves/VN1.pro.corrupt");
        std::filesystem::remove("saves/VN1.pro.corrupt_local");
        // Several cases share one log line, so the test compares against the count before the
        // load.
        const int before = logCount(c.logLine);
        Record loaded;
        EXPECT_FALSE(load(loaded, false)) << c.what;
        EXPECT_TRUE(untouched(loaded)) << c.what;
        EXPECT_EQ(logCount(c.logLine), before + 1) << c.what;
        EXPECT_EQ(readFile("saves/VN1.pro"), damaged) << c.what; // never deleted
        EXPECT_EQ(readFile("saves/VN1.pro.corrupt"), damaged) << c.what;
        EXPECT_EQ(readFile("saves/VN1.pro.corrupt_local"), damaged) << c.what;
        EXPECT_TRUE(std::filesystem::exists("saves/VN1.pro.corrupt")) << c.what;
    }
    // The known-good copy is neither read nor reported while backups are off.
    EXPECT_EQ(logCount("(backup disabled)."), static_cast<int>(std::size(cases)));
    // The search is case sensitive: "(backup disabled)" does not count as "Backup".
    EXPECT_EQ(logCount("Backup"), 0);
}

TEST_F(SealedFileTest, ARecordOfAnotherSizeCountsAsCorrupt) {
    const std::uint8_t shortRecord[10] = {1, 2, 3};
    // The seal itself is valid here. What fails is the length, 10 bytes where the caller asks for
    // 40, and the caller's buffer must stay as it was.
    ASSERT_TRUE(saveSealedFile(dir, U"VN1.pro", kKey, shortRecord, 10));
    Record loaded;
    EXPECT_FALSE(load(loaded, false));
    EXPECT_TRUE(untouched(loaded));
    EXPECT_EQ(logCount("Primary corrupt 'VN1.pro'."), 1);
}

TEST_F(SealedFileTest, TamperedOrTruncatedPrimaryFallsBackToTheKnownGoodCopy) {
    const Record good = makeRecord(5);
    ASSERT_TRUE(save(good));
    Record loaded;
    ASSERT_TRUE(load(loaded, true)); // makes the known-good copy
    // Saving does not touch the known-good copy. It still holds record 5 while the primary now
    // holds 6, which is how the test can tell that a load fell back.
    ASSERT_TRUE(save(makeRecord(6)));
    const Bytes newer = readFile("saves/VN1.pro");
    Bytes tampered = newer;
    tampered.back() ^= 0x55;
    // Cut at 50 bytes, in the middle of the header.
    const Bytes truncated(newer.begin(), newer.begin() + 50);

    int round = 0;
    for (const Bytes& damaged : {tampered, truncated}) {
        ++round;
        writeFile("saves/VN1.pro", damaged);
        EXPECT_TRUE(load(loaded, true));
        EXPECT_EQ(std::memcmp(loaded.bytes, good.bytes, kRecordSize), 0);
        // The log is not cleared between the rounds, so the expected count equals the round
        // number.
        EXPECT_EQ(logCount("Primary corrupt 'VN1.pro'."), round);
        EXPECT_EQ(logCount("Backup worked."), round);
        // The second round has to replace the corrupt copies left by the first.
        EXPECT_EQ(readFile("saves/VN1.pro.corrupt"), damaged);
        EXPECT_EQ(readFile("saves/VN1.pro.corrupt_local"), damaged);
        EXPECT_EQ(readFile("saves/VN1.pro"), damaged); // the next save rewrites it
    }
    // A new save over the damaged primary is enough to recover: the load returns 8, not the older
    // 5 from the copy.
    ASSERT_TRUE(save(makeRecord(8)));
    EXPECT_TRUE(load(loaded, true));
    EXPECT_EQ(loaded.bytes[0], 8);
}

TEST_F(SealedFileTest, BackupCases) {
    Record loaded;
    // Neither file: false and not a word.
    EXPECT_FALSE(load(loaded, true));
    EXPECT_EQ(logCount("low_level_log"), 0);

    // Only the known-good copy.
    ASSERT_TRUE(save(makeRecord(7)));
    ASSERT_TRUE(load(loaded, true));
    // With the primary gone, the copy alone is enough for a successful load.
    std::filesystem::remove("saves/VN1.pro");
    EXPECT_TRUE(load(loaded, true));
    EXPECT_EQ(loaded.bytes[0], 7);
    EXPECT_EQ(logCount("Backup without primary for 'VN1.pro'."), 1);
    EXPECT_EQ(logCount("Backup worked."), 1);

    // A damaged primary and no copy.
    writeFile("saves/VN1.pro", "junk");
    std::filesystem::rename("saves/VN1.proknowngood", "saves/kept");
    EXPECT_FALSE(load(loaded, true));
    EXPECT_EQ(logCount("Backup doesn't exist."), 1);

    // Both damaged: the copy is set aside too.
    writeFile("saves/VN1.proknowngood", Bytes(100, 0));
    EXPECT_FALSE(load(loaded, true));
    EXPECT_TRUE(untouched(loaded));
    EXPECT_EQ(logCount("Backup ZEROED 'VN1.proknowngood'."), 1);
    EXPECT_EQ(readFile("saves/VN1.proknowngood.corrupt"), Bytes(100, 0));
    EXPECT_EQ(readFile("saves/VN1.proknowngood.corrupt_local"), Bytes(100, 0));
    writeFile("saves/VN1.proknowngood", "also junk");
    EXPECT_FALSE(load(loaded, true));
    EXPECT_EQ(logCount("Backup corrupt 'VN1.proknowngood'."), 1);
}

TEST_F(SealedFileTest, AFailedSaveIsLoggedAndKeepsTheOldFile) {
    ASSERT_TRUE(save(makeRecord(1)));
    const Bytes old = readFile("saves/VN1.pro");
    // A folder where the temporary file should go: no user can write there.
    std::filesystem::create_directories("saves/VN1.pro.tmp/x");
    EXPECT_FALSE(save(makeRecord(2)));
    EXPECT_EQ(logCount("Failed to save sealed file 'saves/VN1.pro': cannot create 'saves/VN1.pro.tmp'"), 1);
    EXPECT_EQ(readFile("saves/VN1.pro"), old);
    std::filesystem::remove_all("saves/VN1.pro.tmp");

    // A folder the user may not write to (root may write anywhere).
    if (geteuid() != 0) {
        std::filesystem::permissions("saves", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        EXPECT_FALSE(save(makeRecord(3)));
        // Access is restored before the checks, since the following steps need to write in the
        // folder again.
        std::filesystem::permissions("saves", std::filesystem::perms::owner_all);
        // The shorter search text also matches the message of the first failure, hence 2.
        EXPECT_EQ(logCount("Failed to save sealed file 'saves/VN1.pro'"), 2);
        EXPECT_EQ(readFile("saves/VN1.pro"), old);
    }
    // A folder that does not exist.
    dir = U"missing";
    EXPECT_FALSE(save(makeRecord(4)));
    EXPECT_GE(logCount("Failed to save sealed file 'missing/VN1.pro'"), 1);

    // After the failed attempts the first record must still open, which shows that the old file is
    // intact and not merely present.
    dir = U"saves";
    Record loaded;
    EXPECT_TRUE(load(loaded, false));
    EXPECT_EQ(loaded.bytes[0], 1);
}

TEST_F(SealedFileTest, AFullDiskFailsTheSaveAndKeepsTheOldFile) {
    // The disk fills up after a few bytes of the new file: the bytes sit in
    // the stream's buffer until the flush, which is where the failure shows.
    ASSERT_TRUE(save(makeRecord(1)));
    const Bytes old = readFile("saves/VN1.pro");
    {
        // The limit is tied to this object's lifetime, so the inner block ends before the files
        // are examined.
        fulldisk::FullDisk disk(10, "VN1.pro.tmp");
        EXPECT_FALSE(save(makeRecord(2)));
    }
    EXPECT_EQ(logCount("Failed to save sealed file 'saves/VN1.pro': fflush on VFile 'saves/VN1.pro.tmp' failed (" +
                       toUtf8(VFile::errnoText(ENOSPC)) + ")"),
              1);
    EXPECT_EQ(readFile("saves/VN1.pro"), old);
    // The half-written temporary file is removed when the save fails.
    EXPECT_FALSE(std::filesystem::exists("saves/VN1.pro.tmp"));
}

// The known-good copy is refreshed the way a save is written: a full disk
// during the refresh leaves the old copy whole (not an empty file).
TEST_F(SealedFileTest, AFullDiskDuringTheKnownGoodRefreshKeepsTheOldCopy) {
    ASSERT_TRUE(save(makeRecord(1)));
    Record loaded;
    ASSERT_TRUE(load(loaded, true));
    const Bytes oldCopy = readFile("saves/VN1.proknowngood");
    ASSERT_TRUE(save(makeRecord(2)));
    {
        fulldisk::FullDisk disk(10, "VN1.proknowngood.tmp");
        // The load still succeeds and returns record 2: a failed refresh of the copy is logged,
        // but does not spoil a good primary.
        ASSERT_TRUE(load(loaded, true));
    }
    EXPECT_EQ(loaded.bytes[0], 2);
    EXPECT_EQ(readFile("saves/VN1.proknowngood"), oldCopy);
    EXPECT_FALSE(std::filesystem::exists("saves/VN1.proknowngood.tmp"));
    EXPECT_EQ(logCount("Copy 'saves/VN1.proknowngood' not written: fflush on VFile 'saves/VN1.proknowngood.tmp' "
                       "failed (" +
                       toUtf8(VFile::errnoText(ENOSPC)) + ")"),
              1);
}

// Links planted where the known-good and the corrupt copies go are replaced,
// never written through.
TEST_F(SealedFileTest, CopiesAreNotWrittenThroughPlantedLinks) {
    writeFile("victim", "not ours to change");
    ASSERT_TRUE(save(makeRecord(1)));
    // The links need an absolute target. A relative one is resolved from the link's own folder, so
    // "victim" would mean a file inside saves.
    for (const char* name : {"saves/VN1.proknowngood", "saves/VN1.hst.corrupt", "saves/VN1.hst.corrupt_local"})
        std::filesystem::create_symlink(std::filesystem::absolute("victim"), name);
    Record loaded;
    // This load writes the known-good copy, and the next one, on a damaged file, writes both
    // corrupt copies, so each planted link is met once.
    ASSERT_TRUE(load(loaded, true));
    writeFile("saves/VN1.hst", "damaged");
    EXPECT_FALSE(load(loaded, false, U"VN1.hst"));
    EXPECT_EQ(readFile("victim"), bytesOf("not ours to change"));
    EXPECT_EQ(readFile("saves/VN1.proknowngood"), readFile("saves/VN1.pro"));
    EXPECT_EQ(readFile("saves/VN1.hst.corrupt"), bytesOf("damaged"));
    EXPECT_FALSE(std::filesystem::is_symlink("saves/VN1.hst.corrupt_local"));
}

// Only a missing file means a first start: one that is there but cannot be
// read is said on stderr and flagged, so that the caller keeps it.
TEST_F(SealedFileTest, AFileThatCannotBeReadIsNotTakenForAMissingOne) {
    ASSERT_TRUE(save(makeRecord(1)));
    ASSERT_TRUE(save(makeRecord(1), U"VN1.hst"));
    Record loaded;
    ASSERT_TRUE(load(loaded, true)); // makes the known-good copy
    {
        // Reads of the primary fail while this object lives. The copy is not affected, so the
        // result can be flagged unreadable and loaded at the same time.
        failingreads::FailingReads broken("saves/VN1.pro");
        testing::internal::CaptureStderr();
        const SealedLoad found = loadSealedFile(dir, U"VN1.pro", kKey, loaded.bytes, kRecordSize, true);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(found.primaryUnreadable);
        EXPECT_TRUE(found.loaded) << "the known-good copy still serves this run";
        EXPECT_NE(said.find("Save file 'saves/VN1.pro' exists but cannot be read (" +
                            toUtf8(VFile::errnoText(EIO)) + "); it will not be overwritten in this run."),
                  std::string::npos)
            << said;
    }
    std::filesystem::remove("saves/VN1.hst");
    // A folder under the file's name is a second way to be present yet unreadable. With backups
    // off there is nothing to fall back on.
    std::filesystem::create_directory("saves/VN1.hst");
    testing::internal::CaptureStderr();
    const SealedLoad folder = loadSealedFile(dir, U"VN1.hst", kKey, loaded.bytes, kRecordSize, false);
    // The text is dropped, but the call is needed: it ends the capture and gives stderr back.
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(folder.primaryUnreadable);
    EXPECT_FALSE(folder.loaded);
    std::filesystem::remove("saves/VN1.hst");
    const SealedLoad missing = loadSealedFile(dir, U"VN1.hst", kKey, loaded.bytes, kRecordSize, false);
    // The same name with nothing there must not raise the flag, or a first start would be taken
    // for a damaged installation.
    EXPECT_FALSE(missing.primaryUnreadable);
}

// A failed save is said on stderr too: the log may be what cannot be written.
TEST_F(SealedFileTest, AFailedSaveIsSaidOnStandardError) {
    // The same obstacle as in the earlier test: a non-empty folder at the temporary path makes the
    // save fail for any user.
    std::filesystem::create_directories("saves/VN1.pro.tmp/x");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(save(makeRecord(2)));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Failed to save sealed file 'saves/VN1.pro': cannot create 'saves/VN1.pro.tmp'"),
              std::string::npos)
        << said;
}

TEST_F(SealedFileTest, KeyTextComesFromTheFixedSettingsFile) {
    // The built-in text is returned both when the settings file is missing and when it exists
    // without a Seal section.
    EXPECT_EQ(readSealKeyText(U"VN1.cfg.static"), U"VN1-profile-seal");
    writeFile("VN1.cfg.static", "[Graphics]\r\nhq2x_font=2\r\n");
    EXPECT_EQ(readSealKeyText(U"VN1.cfg.static"), U"VN1-profile-seal");
    writeFile("VN1.cfg.static", "[Graphics]\r\nhq2x_font=2\r\n[Seal]\r\nkeyText=another text\r\n");
    // The value comes back without the carriage return that ends its line.
    EXPECT_EQ(readSealKeyText(U"VN1.cfg.static"), U"another text");

    // Saved with one key text, the file does not open with another.
    ASSERT_TRUE(saveSealedFile(dir, U"VN1.pro", U"another text", makeRecord(1).bytes, kRecordSize));
    Record loaded;
    EXPECT_FALSE(loadWithBackup(dir, U"VN1.pro", kDefaultSealKeyText, loaded.bytes, kRecordSize, false));
    EXPECT_TRUE(loadWithBackup(dir, U"VN1.pro", U"another text", loaded.bytes, kRecordSize, false));
}

TEST(SealedBlocks, KeyHashStreamAndBlocks) {
    EXPECT_EQ(sealKeyHash(U""), 2166136261u);
    // The explicit length of 5 keeps the embedded zero in the string. The hash stops there, so
    // "cd" makes no difference.
    EXPECT_EQ(sealKeyHash(U"ab"), sealKeyHash(VString(U"ab\0cd", 5)));
    // The file name goes in front of the key text, which gives two files different keys under the
    // same text.
    EXPECT_NE(sealKeyHash(U"VN1.pro" + VString(kDefaultSealKeyText)), sealKeyHash(U"VN1.hst" + VString(kDefaultSealKeyText)));

    // The key stream is the generator's first 256 outputs, little-endian.
    const ByteBlock key = sealKeyStream(77, 99);
    // 256 outputs of 4 bytes each make 1024.
    ASSERT_EQ(key.size, 1024);
    Pcg32 reference;
    reference.seed(77, 99);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(wad::readU32(key.pData + 4 * i), reference.next()) << i;

    ByteBlock in;
    in.append("record", 6);
    ByteBlock sealed;
    // 42 is the key hash and 7 the seed. The seed can be read back unencrypted at offset 48, so
    // opening the block takes the key hash alone.
    ASSERT_TRUE(sealBlock(sealed, in, 42, 7));
    EXPECT_EQ(wad::readU32(sealed.pData + 48), 7u);
    ByteBlock out;
    ASSERT_TRUE(unsealBlock(sealed, out, 42));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out.pData), out.size), "record");
    EXPECT_FALSE(unsealBlock(sealed, out, 43));
    // The earlier successful call left 6 bytes in this block; a failed one has to empty it, so
    // that old data is not taken for the result.
    EXPECT_EQ(out.size, 0);
    char dest[6] = {};
    // The size has to match exactly. The record has 6 bytes, so a request for 5 is refused rather
    // than cut short.
    EXPECT_FALSE(unsealExact(sealed, dest, 5, 42));
    EXPECT_TRUE(unsealExact(sealed, dest, 6, 42));

    // A header alone with a valid digest holds no compressed record.
    ByteBlock headerOnly;
    headerOnly.append(sealed.pData, 68);
    // The digest field spans offsets 52 to 68. It is recomputed over zero payload bytes with the
    // same 42, so that the refusal comes from the empty payload and not from a digest mismatch.
    Md5::digest(headerOnly.pData + 52, 42, nullptr, 0);
    EXPECT_FALSE(unsealBlock(headerOnly, out, 42));
}

TEST(FixedUtf8Field, DropsWholeCodePointsToFit) {
    // Sixteen bytes including the closing zero, which leaves room for 15 bytes of text.
    FixedUtf8String<16> field;
    field.assign(U"2.1");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(field.bytes)), "2.1");
    field.assign(U"abcdefghijklmn\u00e9"); // 14 + 2 bytes: the é goes
    EXPECT_EQ(std::string(reinterpret_cast<char*>(field.bytes)), "abcdefghijklmn");
    // The byte where the dropped character would have begun is zero, so no half of a two-byte
    // sequence remains.
    EXPECT_EQ(field.bytes[14], 0);
    // Sixteen letters are one too many: the "p" goes and the last byte stays zero.
    field.assign(U"abcdefghijklmnop");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(field.bytes), 16), std::string("abcdefghijklmno") + '\0');
}

} // namespace
