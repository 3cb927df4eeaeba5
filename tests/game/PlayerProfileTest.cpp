// The profile records: the default bytes at their offsets, the text fields'
// cut at a character boundary, the load rules (missing, sealed, damaged,
// zeroed, the profile set's known-good copy), clamping on load and the play
// time of a run.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/core/Pcg32x2.h"
#include "engine/core/PlatformUtils.h"
#include "engine/platform/SealedFile.h"
#include "game/PlayerProfile.h"
#include "game/ProfileSet.h"
#include "game/RecordBytes.h"
#include "tests/core/FailingReads.h"
#include "tests/core/LoggerTestSupport.h"

namespace {

// Runs the player profile and the profile set against real files in a temporary data folder.
// Constructing either object loads its file, or falls back to defaults, and destroying it saves,
// so the inner braces in these tests mark the start and end of a run. Many tests save in one
// scope, change or damage the file between scopes, and then construct again to see what comes
// back. Others compare the record byte by byte or call single methods with chosen times and
// values.
class ProfileTest : public ::testing::Test {
protected:
    // The engine seeds its generators at start; here the test does.
    void SetUp() override { globalRandomPair.seed(0x853C49E6748FEA9BULL, 0xDA3E39CB94B95BDBULL); }

    // The name is appended directly, so the data folder's path has to end in a separator.
    std::string path(const std::string& name) const { return home.dataFolder() + name; }
    bool exists(const std::string& name) const { return std::filesystem::exists(path(name)); }

    // Gives the record as it would be stored, without touching the disk.
    static RecordBytes bytesOf(const PlayerProfile& profile) {
        RecordBytes record(PlayerProfile::kRecordSize);
        profile.writeRecord(record);
        return record;
    }

    // A sealed record of the right size and seal, written as the game would.
    static void saveRecord(const RecordBytes& record) {
        // Writes the bytes as they are, past the profile's own methods, so a test can store values
        // that the game would clamp. A failed assertion returns from this helper only.
        ASSERT_TRUE(saveSealedFile(getDataFolder(), profileFileName(), profileSealText(), record.data(),
                                   PlayerProfile::kRecordSize));
    }

    // The test framework builds a new fixture for each test, so no test sees files left by
    // another.
    logtest::TempDataHome home;
};

TEST_F(ProfileTest, TheDefaultRecordHoldsTheDefaultsAtTheirOffsets) {
    PlayerProfile profile;
    const RecordBytes r = bytesOf(profile);
    ASSERT_EQ(r.size(), 1656u);
    // Reading the tag as a string also requires a zero byte straight after its three letters.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.data())), "VN1");
    struct Int32At {
        std::size_t offset;
        std::int32_t value;
    };
    // The score offsets show the row size: 312, 572, 832, 1092 and 1352 are 260 apart, 256 bytes
    // of name and 4 of score.
    const Int32At ints[] = {{32, 2},      {36, 1},      {312, 100000}, {572, 90000}, {832, 80000}, {1092, 70000},
                            {1352, 60000}, {1356, 1},    {1364, 100},  {1372, 2},    {1376, 23},   {1380, 13},
                            {1392, 11},   {1396, 11},   {1400, 1},    {1412, 0},    {1416, 2},    {1468, 11},
                            {1488, 11},   {1520, 2},    {1528, 9},    {1536, 203},  {1540, 30},   {1544, 205},
                            {1548, 32},   {1552, 200},  {1556, 17},   {1560, 208},  {1564, 31},   {1568, 57},
                            {1572, 42},   {1576, 28},   {1580, 15},   {1584, 0},    {1588, 1},    {1592, 272},
                            {1596, 320},  {1600, 274},  {1604, 322},  {1608, 279},  {1612, 327},  {1616, 25},
                            {1620, 0},    {1624, 1},    {1640, 0}};
    for (const Int32At& at : ints) {
        EXPECT_EQ(r.getI32(at.offset), at.value) << "offset " << at.offset;
    }
    struct ByteAt {
        std::size_t offset;
        std::uint8_t value;
    };
    // Offset 1644 is the running flag, 1 in this live profile and 0 once a run has ended in order.
    // Offsets 1361, 1645 and 1655 lie outside the listed values and must be written as zero.
    const ByteAt bytes[] = {{1360, 1}, {1368, 0}, {1384, 1}, {1385, 1}, {1386, 0}, {1387, 1}, {1388, 1},
                            {1524, 0}, {1525, 1}, {1532, 0}, {1644, 1}, {1361, 0}, {1645, 0}, {1655, 0}};
    for (const ByteAt& at : bytes) {
        EXPECT_EQ(r.getU8(at.offset), at.value) << "offset " << at.offset;
    }
    for (int row = 0; row < 5; ++row) {
        // Row 2, for example, has its name at 56 + 520 = 576, and its score follows 256 bytes
        // later at 832.
        EXPECT_STREQ(reinterpret_cast<const char*>(r.data() + 56 + 260 * row), "empty");
    }
    EXPECT_FLOAT_EQ(r.getF32(1420), 0.91875f);
    EXPECT_FLOAT_EQ(r.getF32(1440), -0.4148148f);
    EXPECT_FLOAT_EQ(r.getF32(1464), 0.2851852f);
    EXPECT_NE(r.getU64(40), 0u) << "installId is a random draw";
    EXPECT_NE(r.getU64(48), 0u) << "runId is drawn at every start";
    EXPECT_NE(r.getU64(40), r.getU64(48));
    // The start of the run is taken from the clock during construction; five seconds are allowed
    // for a slow machine.
    EXPECT_GE(r.getI64(1632), getCurrentTime() - 5);

    ProfileSet set;
    RecordBytes s(ProfileSet::kRecordSize);
    set.writeRecord(s);
    ASSERT_EQ(s.size(), 40u);
    EXPECT_EQ(s.getI32(0), 0);
    EXPECT_EQ(s.getU8(16), 1);
    EXPECT_EQ(s.getI32(20), 0);
}

TEST_F(ProfileTest, TextFieldsAreCutAtACharacterBoundary) {
    struct Case {
        VString text;
        std::size_t expectedBytes;
    };
    const Case names[] = {
        {VString(300, U'a'), 255},         // 300 ASCII: the first 255
        {VString(200, U'\u00E9'), 254},    // 200 two-byte characters: the first 127
        {VString(255, U'b'), 255},         // exactly fits
        {VString(254, U'c') + U"\u6C34", 254}, // a three-byte character that does not fit goes whole
        {VString(), 0},
    };
    // A name field has 256 bytes, 255 for text and one for the closing zero. For the two-byte
    // characters, 127 take 254 bytes and one more would need 256, so the cut falls at 254.
    for (const Case& c : names) {
        HighScoreEntry row;
        row.name.assign(c.text);
        EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(row.name.bytes)), c.expectedBytes);
        // The last byte must be zero in every case, also when the text fills all 255 bytes before
        // it.
        EXPECT_EQ(row.name.bytes[255], 0);
    }
    // The same rule at another size: 32 bytes hold 31 characters and the zero.
    FixedUtf8String<32> tag;
    tag.assign(VString(40, U'x'));
    EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(tag.bytes)), 31u);
}

TEST_F(ProfileTest, ARecordThatWasSavedComesBackAndKeepsItsInstallId) {
    std::uint64_t installId = 0;
    std::uint64_t runId = 0;
    {
        // There is no explicit save in this scope; the destructor writes the file that the second
        // profile then loads.
        PlayerProfile profile;
        installId = profile.installId;
        runId = profile.runId;
        profile.highScores[0].name.assign(U"Ada");
        profile.highScores[0].score = 123456;
        profile.soundVolume = 5;
    }
    EXPECT_TRUE(exists("VN1.hst"));
    PlayerProfile again;
    EXPECT_EQ(again.installId, installId);
    EXPECT_NE(again.runId, runId) << "a new run gets a new identifier";
    EXPECT_STREQ(reinterpret_cast<const char*>(again.highScores[0].name.bytes), "Ada");
    EXPECT_EQ(again.highScores[0].score, 123456);
    EXPECT_EQ(again.soundVolume, 5);
    EXPECT_EQ(again.running, 0) << "the stored byte is never read back into use";
}

TEST_F(ProfileTest, ADamagedOrZeroedProfileLeavesTheDefaultsAndIsMovedAside) {
    { PlayerProfile first; }
    // Opens and closes the profile once more, only to learn the identifier that is in the file.
    const std::uint64_t storedId = [] {
        PlayerProfile p;
        return p.installId;
    }();
    // Damage one byte of the sealed payload.
    {
        // Opening for both reading and writing keeps the rest of the file, so exactly one byte
        // differs from what was sealed.
        std::fstream file(path("VN1.hst"), std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(kSealedHeaderSize + 3);
        file.put('\x5A');
    }
    {
        PlayerProfile damaged;
        // A different identifier shows that the whole record was refused and new defaults were
        // drawn, rather than the other fields being kept.
        EXPECT_NE(damaged.installId, storedId) << "defaults, with a new installId";
        EXPECT_EQ(damaged.maximumFps, 100);
    }
    EXPECT_TRUE(exists("VN1.hst.corrupt"));

    // The temporary stream is closed at the end of this statement, so the zeros are on disk before
    // the next profile reads them.
    std::ofstream(path("VN1.hst"), std::ios::binary | std::ios::trunc) << std::string(200, '\0');
    PlayerProfile zeroed;
    EXPECT_EQ(zeroed.soundQuality, 2);
}

TEST_F(ProfileTest, ADamagedProfileSetComesBackFromItsKnownGoodCopy) {
    {
        ProfileSet set;
        // Stored as 2 so that the 0 expected at the end has to come from selecting the profile,
        // not from the file.
        set.current().confirmHintsShown = 2;
    }
    { ProfileSet loaded; } // a sound load refreshes the known-good copy
    ASSERT_TRUE(exists("VN1.proknowngood"));
    std::ofstream(path("VN1.pro"), std::ios::binary | std::ios::trunc) << "not a sealed file";
    // The main file fails its check, is moved aside and is replaced by the known-good copy, all
    // inside this constructor.
    ProfileSet restored;
    EXPECT_TRUE(exists("VN1.pro.corrupt"));
    EXPECT_EQ(restored.entry.inUse, 1);
    EXPECT_EQ(restored.currentProfile, 0);
    EXPECT_EQ(restored.current().confirmHintsShown, 0) << "select starts the hint count afresh";
}

TEST_F(ProfileTest, ValuesOutOfRangeAreClampedOnLoad) {
    RecordBytes record(PlayerProfile::kRecordSize);
    {
        // The source must be gone before the altered record is written: its destructor saves a
        // valid file, which would otherwise overwrite the altered one.
        PlayerProfile source;
        source.writeRecord(record);
    }
    record.putI32(1364, 0);      // maximumFps
    record.putI32(1372, 7);      // soundQuality
    record.putI32(1376, -4);     // soundVolume
    record.putI32(1528, 99);     // joystickDeadZone
    record.putI32(1520, 9);      // mousePredictor
    record.putI32(1536, 999);    // keyLeft of player 1
    record.putI32(1604, -1);     // joyMissile of player 2
    record.putI32(1620, 12);     // mouseFireButton
    record.putI32(1584, 6);      // joystickIndex of player 1
    // Fills offsets 56 to 311, the whole first name, and stops just before its score at 312.
    std::memset(record.data() + 56, 'z', 256); // a name without its zero
    saveRecord(record);

    PlayerProfile loaded;
    // Each number goes to the nearest limit and not back to its default: 0 frames become 25
    // although the default is 100, and a volume of -4 becomes 0 although the default is 23.
    EXPECT_EQ(loaded.maximumFps, 25);
    EXPECT_EQ(loaded.soundQuality, 2);
    EXPECT_EQ(loaded.soundVolume, 0);
    EXPECT_EQ(loaded.joystickDeadZone, 23);
    EXPECT_EQ(loaded.mousePredictor, 3);
    EXPECT_EQ(loaded.keyLeft[0], 447);
    EXPECT_EQ(loaded.joyMissile[1], 0);
    EXPECT_EQ(loaded.mouseFireButton, 6);
    EXPECT_EQ(loaded.joystickIndex[0], 3);
    // Loading puts a zero in the last byte, so 255 of the 256 letters remain and the name can be
    // read as a string.
    EXPECT_EQ(loaded.highScores[0].name.bytes[255], 0);
    EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(loaded.highScores[0].name.bytes)), 255u);
}

TEST_F(ProfileTest, PlayTimeGrowsOnlyWhenTheClockWentForward) {
    PlayerProfile profile;
    // The start and the total are set by hand, so the sums do not depend on the real clock: 1060 -
    // 1000 = 60, and 50 + 60 = 110.
    profile.runStart = 1000;
    profile.playSeconds = 50;
    profile.endRun(1060);
    EXPECT_EQ(profile.playSeconds, 110);
    EXPECT_EQ(profile.running, 0);
    profile.runStart = 1000;
    profile.endRun(900); // the clock went backwards
    // A difference of -100 adds nothing; the earlier total is kept.
    EXPECT_EQ(profile.playSeconds, 110);
    profile.runStart = 0x1FFFFFFF0LL; // the low 32 bits wrap: still 0x20 seconds
    profile.endRun(0x200000010LL);
    // 0x200000010 - 0x1FFFFFFF0 is 0x20, or 32 seconds, and 110 + 32 = 142.
    EXPECT_EQ(profile.playSeconds, 142);

    // A stored start later than the clock stays as it is.
    profile.runStart = 5000;
    profile.startRun(4000);
    EXPECT_EQ(profile.runStart, 5000);
    // A clock later than the stored start does replace it.
    profile.startRun(6000);
    EXPECT_EQ(profile.runStart, 6000);
}

TEST_F(ProfileTest, AnOrderlyEndStoresRunningZeroAndTheRunsSeconds) {
    {
        PlayerProfile profile;
        // Moving the start back avoids a real wait; the destructor then counts about 30 seconds
        // when it ends the run.
        profile.runStart -= 30; // as if the run had lasted half a minute
    }
    RecordBytes stored(PlayerProfile::kRecordSize);
    // Reads the raw record instead of constructing a profile, which would begin a new run.
    ASSERT_TRUE(loadWithBackup(getDataFolder(), profileFileName(), profileSealText(), stored.data(),
                               PlayerProfile::kRecordSize, false));
    EXPECT_EQ(stored.getU8(1644), 0);
    EXPECT_GE(stored.getI32(1640), 30);
    // The upper limit leaves five seconds for a slow machine while still catching time that is
    // counted twice.
    EXPECT_LE(stored.getI32(1640), 35);
}

TEST_F(ProfileTest, AProfileThatCannotBeWrittenIsReportedAndNothingIsThrown) {
    // Blocked before the profile exists, so its load, the explicit save and the save in its
    // destructor all meet the blocked file.
    home.blockFile("VN1.hst");
    PlayerProfile profile;
    EXPECT_FALSE(profile.save());
    ProfileSet set;
    // The set has a file of its own and must still be saved when the profile's cannot be.
    EXPECT_TRUE(set.save());
}

// A stored profile or profile set that is there but cannot be read (an I/O
// error, a folder in its place, no read permission) is not a first start:
// the run plays on the defaults, says so, and never saves over the file.
TEST_F(ProfileTest, AStoredFileThatCannotBeReadIsNeverSavedOver) {
    {
        PlayerProfile profile;
        // Differs from the default of 23, so the volume seen later tells whether the file was
        // read.
        profile.soundVolume = 3;
        ProfileSet set;
    } // both saved, and the set's known-good copy made at the next load
    { ProfileSet set; }
    enum class Harm { kReadError, kFolder, kNoPermission };
    // Each kind of harm is applied to each of the two files in turn, and everything is put back at
    // the end of a round so that the next starts from sound files.
    for (const std::string& name : {toUtf8(profileFileName()), toUtf8(profileSetFileName())}) {
        for (const Harm harm : {Harm::kReadError, Harm::kFolder, Harm::kNoPermission}) {
            if (harm == Harm::kNoPermission && geteuid() == 0) {
                continue; // root reads whatever the mode says; the other two cases stand for it
            }
            // In the folder case the real bytes are moved to another name, and this is where they
            // can be found meanwhile.
            const std::string stored = path(name) + (harm == Harm::kFolder ? "-moved" : "");
            if (harm == Harm::kFolder) {
                std::filesystem::rename(path(name), stored);
                std::filesystem::create_directory(path(name));
            }
            if (harm == Harm::kNoPermission) {
                std::filesystem::permissions(path(name), std::filesystem::perms::none);
            }
            const std::string before = logtest::readFile(stored);
            // Held by pointer so that the failing reads begin after the copy above has been taken
            // and can be ended before the final comparison.
            std::unique_ptr<failingreads::FailingReads> broken;
            if (harm == Harm::kReadError) {
                broken = std::make_unique<failingreads::FailingReads>(name);
            }
            // Capturing starts before the constructors, since the first message comes from
            // loading, and ends after the scope, so the destructors' messages are included.
            testing::internal::CaptureStderr();
            {
                PlayerProfile profile;
                ProfileSet set;
                // Only the harmed file loses its contents. With the set harmed, the profile still
                // loads its stored volume of 3, and it is the set that refuses to save.
                if (name == toUtf8(profileFileName())) {
                    EXPECT_EQ(profile.soundVolume, 23) << "the defaults, for this run only";
                    EXPECT_FALSE(profile.save());
                } else {
                    EXPECT_EQ(profile.soundVolume, 3);
                    EXPECT_FALSE(set.save());
                }
            } // and again at the end of the run
            const std::string said = testing::internal::GetCapturedStderr();
            // Normal reading has to work again before the stored file is compared below.
            broken.reset();
            const std::string savedAs = toUtf8(getDataFolder()) + "/" + name; // the folder ends in "/" already
            EXPECT_NE(said.find("Save file '" + savedAs + "' exists but cannot be read"), std::string::npos) << said;
            EXPECT_NE(said.find("Failed to save sealed file '" + savedAs +
                                "': it could not be read at start, and the defaults must not replace it"),
                      std::string::npos)
                << said;
            if (harm == Harm::kFolder) {
                // The folder must still be there, which shows that no save replaced it, before it
                // is removed and the real file takes its name back.
                EXPECT_TRUE(std::filesystem::is_directory(path(name)));
                std::filesystem::remove(path(name));
                std::filesystem::rename(stored, path(name));
            }
            // Done after every kind of harm, so the file can be read for the comparison and harmed
            // again in the next round.
            std::filesystem::permissions(path(name), std::filesystem::perms::owner_read |
                                                         std::filesystem::perms::owner_write);
            EXPECT_EQ(logtest::readFile(path(name)), before) << name << " was saved over";
        }
    }
}

TEST_F(ProfileTest, ResettingBindingsOrScoresLeavesTheOtherAlone) {
    PlayerProfile profile;
    profile.soundVolume = 3;
    profile.keyFire[0] = 100;
    profile.joystickDeadZone = 20;
    profile.highScores[2].score = 5;
    profile.resetBindings();
    EXPECT_EQ(profile.keyFire[0], 57);
    // The dead zone is reset together with the keys, from 20 to 9, while the volume and the scores
    // keep their values.
    EXPECT_EQ(profile.joystickDeadZone, 9);
    EXPECT_EQ(profile.soundVolume, 3);
    EXPECT_EQ(profile.highScores[2].score, 5);
    // The first reset put this key back to 57, so it is changed again; otherwise the second reset
    // could restore it unnoticed.
    profile.keyFire[0] = 100;
    profile.resetHighScores();
    EXPECT_EQ(profile.highScores[2].score, 80000);
    EXPECT_EQ(profile.keyFire[0], 100);
    EXPECT_EQ(profile.soundVolume, 3);
}

} // namespace
