/*
 * Checks the disk file class against real files: opening, reading, writing, closing and replacing
 * a whole file, along with the exact error texts. A failed open is only recorded in lastErrno, and
 * each later operation then throws with that number. Failures while writing are thrown to the
 * caller, and only one met first in the destructor is shown in a message box. Tests of ordinary
 * files work in a temporary folder of their own, while those of a full disk use /dev/full or a
 * simulated byte limit.
 */
#include "engine/core/VFile.h"

#include "host/win32/MessageBox.h"
#include "tests/core/FullDisk.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Gives each test a fresh folder and deletes it with its contents afterwards, so tests can use the
// same file names and count the files left over.
class VFileTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vfile-XXXXXX").string();
        // mkdtemp replaces the six X's in place, so it needs the writable string, and the folder
        // name is taken from it only afterwards. The assertion ends the setup if no folder was
        // made.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string pathOf(const std::string& name) const { return (folder / name).string(); }
    VString vpathOf(const std::string& name) const { return fromUtf8(pathOf(name), false); }

    void writeBytes(const std::string& name, const std::string& bytes) const {
        // The unnamed stream is closed at the end of the statement, so the bytes are on disk when
        // the function returns.
        std::ofstream(pathOf(name), std::ios::binary) << bytes;
    }
    std::string readBytes(const std::string& name) const {
        // A missing file reads as an empty string, so an empty result alone does not prove that
        // the file exists.
        std::ifstream in(pathOf(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path folder;
};

// Only runtime_error is turned into text; an exception of another type leaves the helper and fails
// the test.
std::string errorMessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "(nothing thrown)";
}

// Expected messages take the system's wording from the same function that VFile offers, so they
// hold only the surrounding text and the number as literals.
std::string systemText(int errorNumber) {
    return toUtf8(VFile::errnoText(errorNumber));
}

TEST_F(VFileTest, FileThatCannotBeOpenedRecordsErrnoAndEveryOperationThrowsItsText) {
    const std::string path = pathOf("missing.bin");
    // The constructor must not throw here; the failure shows only in lastErrno and the null
    // stream.
    VFile file(VFile::kModeRead, fromUtf8(path, false));
    EXPECT_EQ(file.lastErrno, ENOENT);
    EXPECT_EQ(file.fileSize, 0);
    EXPECT_EQ(file.stream, nullptr);

    const std::string errnoPart = "(errno 2:" + systemText(ENOENT) + ")";
    char buffer[16];
    struct Case {
        std::function<void()> action;
        std::string expected;
    };
    // Even a read of 0 bytes throws on a bad file, though it succeeds on a good one. writeLine
    // reports write(1), the text without its line ending, so it fails before the ending is
    // written.
    const Case cases[] = {
        {[&] { file.read(buffer, 10, true); }, "read(10) on bad file '" + path + "' " + errnoPart},
        {[&] { file.read(buffer, 0, false); }, "read(0) on bad file '" + path + "' " + errnoPart},
        {[&] { file.seek(4); }, "seek on bad file '" + path + "' " + errnoPart},
        {[&] { file.write("abc", 3); }, "write(3) on bad file '" + path + "' " + errnoPart},
        {[&] { file.flush(); }, "flush on bad file '" + path + "' " + errnoPart},
        {[&] { file.writeLine(U"x"); }, "write(1) on bad file '" + path + "' " + errnoPart},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(errorMessageOf(c.action), c.expected);
    }
    EXPECT_EQ(systemText(ENOENT), "No such file or directory");
}

TEST_F(VFileTest, OpeningFailuresOfEveryKindAreRecordedNotThrown) {
    struct Case {
        std::int32_t mode;
        VString path;
        int expectedErrno;
    };
    const Case cases[] = {
        {VFile::kModeRead, fromUtf8(folder.string(), false), EISDIR},          // a folder is not a file
        {VFile::kModeWrite, vpathOf("no-such-folder/out.bin"), ENOENT},          // missing folder
        {VFile::kModeRead, vpathOf("bad") + VString(1, char32_t(0x110000)), EINVAL}, // no file has that name
        {VFile::kModeWrite, vpathOf("cut") + VString(1, U'\0') + U"rest", EINVAL}, // would be cut short
        {3, vpathOf("x"), EINVAL},                                               // neither mode
        {VFile::kModeWrite, vpathOf("planted"), ELOOP},                          // a link is not written through
    };
    // The link points to a file that does not exist. If it were followed, opening for writing
    // would create victim, which the check after the loop would find.
    fs::create_symlink(folder / "victim", folder / "planted");
    for (const auto& c : cases) {
        VFile file(c.mode, c.path);
        EXPECT_EQ(file.lastErrno, c.expectedErrno) << "mode " << c.mode;
        EXPECT_EQ(file.stream, nullptr);
        EXPECT_EQ(file.fileSize, 0);
    }
    // A file of this name would mean that the path had been cut at its null character.
    EXPECT_FALSE(fs::exists(folder / "cut"));
    EXPECT_FALSE(fs::exists(folder / "victim"));
}

TEST_F(VFileTest, WritesBytesAndLinesThenReadsThemBack) {
    {
        VFile file(VFile::kModeWrite, vpathOf("data.bin"));
        ASSERT_EQ(file.lastErrno, 0);
        EXPECT_EQ(file.fileSize, 0);
        file.write("\x01\x02", 2);
        file.write("", 0);
        file.writeLine(U"h\u00E9 \u6C34");
        file.writeLine(U"");
        file.flush();
        // Read while the file is still open, so the bytes can only be there because flush() passed
        // them on.
        EXPECT_EQ(readBytes("data.bin"), std::string("\x01\x02h\xC3\xA9 \xE6\xB0\xB4\r\n\r\n"));
    }
    VFile file(VFile::kModeRead, vpathOf("data.bin"));
    ASSERT_EQ(file.lastErrno, 0);
    // 2 raw bytes, then 1 + 2 + 1 + 3 for the UTF-8 text, then two line endings of 2 bytes each:
    // 13.
    EXPECT_EQ(file.fileSize, 13);
    char buffer[32] = {};
    EXPECT_EQ(file.read(buffer, 2, true), 2u);
    EXPECT_EQ(std::string(buffer, 2), "\x01\x02");
    EXPECT_EQ(file.readCursor, 2);
    // 2 raw bytes and 7 bytes of text come first, so offset 9 is the start of the first line
    // ending.
    file.seek(9);
    EXPECT_EQ(file.readCursor, 9);
    EXPECT_EQ(file.read(buffer, 2, true), 2u);
    EXPECT_EQ(std::string(buffer, 2), "\r\n");
    EXPECT_EQ(file.readCursor, 11);
}

TEST_F(VFileTest, WritingTruncatesAnOlderFile) {
    writeBytes("old.txt", "a much longer older text");
    {
        VFile file(VFile::kModeWrite, vpathOf("old.txt"));
        file.write("new", 3);
    }
    EXPECT_EQ(readBytes("old.txt"), "new");
}

TEST_F(VFileTest, ShortReadsFailOnlyWhenAllWasRequired) {
    writeBytes("sixty.bin", std::string(60, 'x'));
    char buffer[100];
    {
        VFile file(VFile::kModeRead, vpathOf("sixty.bin"));
        EXPECT_EQ(file.fileSize, 60);
        EXPECT_EQ(file.read(buffer, 0, true), 0u);
        EXPECT_EQ(file.read(buffer, 100, false), 60u);
        EXPECT_EQ(file.readCursor, 60);
        EXPECT_EQ(file.read(buffer, 10, false), 0u);
        // At the end of the file a read of 0 bytes still counts as complete, even when all is
        // required.
        EXPECT_EQ(file.read(buffer, 0, true), 0u);
        EXPECT_EQ(file.readCursor, 60);
    }
    VFile file(VFile::kModeRead, vpathOf("sixty.bin"));
    file.read(buffer, 5, true);
    const std::string message = errorMessageOf([&] { file.read(buffer, 100, true); });
    // 60 - 5 = 55 bytes were left. Reaching the end is not a system error, hence errno=0, and
    // readCursor is still the position before the failed read.
    EXPECT_EQ(message, "fread on VFile '" + pathOf("sixty.bin") +
                           "' failed (fileSize=60, requested=100, read=55, errno=0:" + systemText(0) +
                           ", readCursor=5)");
}

TEST_F(VFileTest, ReadingAFileOpenedForWritingFails) {
    VFile file(VFile::kModeWrite, vpathOf("w.bin"));
    char buffer[4];
    // The stream was opened for writing only, so the system refuses the read with EBADF, which is
    // also kept in lastErrno.
    const std::string message = errorMessageOf([&] { file.read(buffer, 4, true); });
    EXPECT_EQ(message, "fread on VFile '" + pathOf("w.bin") + "' failed (fileSize=0, requested=4, read=0, errno=" +
                           std::to_string(EBADF) + ":" + systemText(EBADF) + ", readCursor=0)");
    EXPECT_EQ(file.lastErrno, EBADF);
}

TEST_F(VFileTest, WorksThroughTheFileInterface) {
    writeBytes("f.bin", "abcdef");
    // Held by the interface type, so the calls and the deletion go through the base class.
    std::unique_ptr<VFileBase> file = std::make_unique<VFile>(VFile::kModeRead, vpathOf("f.bin"));
    char buffer[3];
    file->seek(3);
    EXPECT_EQ(file->read(buffer, 3, true), 3u);
    EXPECT_EQ(std::string(buffer, 3), "def");
    EXPECT_EQ(file->reserved(), nullptr);
}

// Captures the message boxes shown while it lives.
class MessageBoxCapture {
public:
    MessageBoxCapture() {
        // The observer holds a pointer to this object, so it must be taken out before the object
        // dies. It answers IDOK in place of a user.
        previous = host::setMessageBoxObserver([this](const host::MessageBoxRecord& box) {
            boxes.push_back(box);
            return host::IDOK;
        });
    }
    // Puts back the observer that was set before; captures that overlap must therefore end in
    // reverse order.
    ~MessageBoxCapture() { host::setMessageBoxObserver(previous); }
    std::vector<host::MessageBoxRecord> boxes;

private:
    host::MessageBoxObserver previous;
};

TEST(VFileDeviceTest, FailingCloseIsShownInTheErrorBox) {
    MessageBoxCapture capture;
    {
        // /dev/full can be opened like any file, but writes that reach it fail with ENOSPC.
        VFile file(VFile::kModeWrite, U"/dev/full");
        ASSERT_EQ(file.lastErrno, 0);
        file.write("buffered", 8); // stays in the stream's buffer until the close
    }
    // The close happened in the destructor, which has no caller to throw to, so the box is the
    // only report. The count is asserted first because the next lines index the list.
    ASSERT_EQ(capture.boxes.size(), 1u);
    EXPECT_EQ(capture.boxes[0].caption, "Error");
    EXPECT_EQ(capture.boxes[0].flags, 0x10010u);
    EXPECT_EQ(capture.boxes[0].text, "fclose on VFile '/dev/full' failed (" + systemText(ENOSPC) +
                                         "). PLEASE REPORT THIS ERROR TO " + toUtf8(VFile::supportContact));
}

TEST(VFileDeviceTest, FlushAndCloseReportAFullDisk) {
    MessageBoxCapture capture;
    const std::string full = "(" + systemText(ENOSPC) + ")";
    {
        VFile file(VFile::kModeWrite, U"/dev/full");
        file.write("buffered", 8);
        EXPECT_EQ(errorMessageOf([&] { file.flush(); }), "fflush on VFile '/dev/full' failed " + full);
        EXPECT_EQ(file.lastErrno, ENOSPC);
    }
    {
        VFile file(VFile::kModeWrite, U"/dev/full");
        file.write("buffered", 8);
        // close() flushes first, so a full disk is reported as a failed fflush, not a failed
        // fclose.
        EXPECT_EQ(errorMessageOf([&] { file.close(); }), "fflush on VFile '/dev/full' failed " + full);
    }
    EXPECT_TRUE(capture.boxes.empty()); // each failure was thrown to its caller
}

TEST_F(VFileTest, CloseMakesTheFileBadAndLeavesNothingToTheDestructor) {
    VFile file(VFile::kModeWrite, vpathOf("closed.bin"));
    file.write("abc", 3);
    file.close();
    EXPECT_EQ(readBytes("closed.bin"), "abc");
    EXPECT_EQ(file.stream, nullptr);
    // After close() the recorded error is EBADF, number 9, so a later write is refused like one on
    // a file that never opened.
    EXPECT_EQ(errorMessageOf([&] { file.write("x", 1); }),
              "write(1) on bad file '" + pathOf("closed.bin") + "' (errno 9:" + systemText(EBADF) + ")");
}

TEST_F(VFileTest, ReplaceWholeFileLeavesTheOldFileWheneverItFails) {
    const std::string full = systemText(ENOSPC);
    const VString target = vpathOf("save.dat");
    // Tries to replace the one target with the given bytes and returns the error text, so each
    // failure below starts from the same old file.
    const auto failureOf = [&](const std::string& bytes) {
        return errorMessageOf([&] {
            VFile::replaceWholeFile(target, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        });
    };
    writeBytes("save.dat", "previous");
    {
        // The disk fills up after 100 bytes: a large block fails in its
        // write, a small one in the flush, where a buffered stream first
        // meets the disk.
        fulldisk::FullDisk disk(100, ".tmp");
        EXPECT_EQ(failureOf(std::string(10000, 'n')), "fwrite on VFile '" + pathOf("save.dat.tmp") + "' failed (" +
                                                          full + ")");
        // The first attempt used up the allowance, so it is set again. 150 bytes fit in the
        // stream's buffer and pass fwrite, then exceed the 100 in the flush.
        fulldisk::state().budget = 100;
        EXPECT_EQ(failureOf(std::string(150, 'n')),
                  "fflush on VFile '" + pathOf("save.dat.tmp") + "' failed (" + full + ")");
    }
    fs::create_directory(folder / "save.dat.tmp"); // not a leftover file: a folder is left alone
    EXPECT_EQ(failureOf("new"), "cannot create '" + pathOf("save.dat.tmp") + "' (" + systemText(EISDIR) + ")");
    // The test made this folder itself and must remove it, or the count of entries at the end
    // would be 2.
    fs::remove(folder / "save.dat.tmp");
    EXPECT_EQ(errorMessageOf([&] { VFile::replaceWholeFile(vpathOf("no-folder/save.dat"), "x", 1); }),
              "cannot create '" + pathOf("no-folder/save.dat.tmp") + "' (" + systemText(ENOENT) + ")");

    EXPECT_EQ(readBytes("save.dat"), "previous");
    // The single entry is save.dat, so the failed attempts removed their temporary files.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "no .tmp is left";
}

TEST_F(VFileTest, ReplaceWholeFileCleansUpALeftoverTemporaryFile) {
    // A save killed half-way left its temporary file behind; when that is a
    // link, the next save must not write through it.
    writeBytes("elsewhere.txt", "not ours");
    // The first pass leaves a plain file in the way, the second a link. The second also replaces
    // the save.dat made by the first.
    for (const bool asLink : {false, true}) {
        if (asLink)
            fs::create_symlink(folder / "elsewhere.txt", folder / "save.dat.tmp");
        else
            writeBytes("save.dat.tmp", std::string(5000, 'k'));
        VFile::replaceWholeFile(vpathOf("save.dat"), "fresh", 5);
        EXPECT_EQ(readBytes("save.dat"), "fresh");
        // symlink_status looks at the link itself; a plain exists() would miss one whose target is
        // gone.
        EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "save.dat.tmp")));
        // If the leftover link had been renamed into place, save.dat would now be a link to the
        // other file.
        EXPECT_FALSE(fs::is_symlink(folder / "save.dat"));
    }
    EXPECT_EQ(readBytes("elsewhere.txt"), "not ours");
}

TEST(VFileDeviceTest, FailingWriteThrowsAndMarksTheFileBad) {
    MessageBoxCapture capture;
    {
        VFile file(VFile::kModeWrite, U"/dev/full");
        // 65536 bytes do not fit in the buffer, so the error appears in write() itself and not in
        // a later flush or close.
        const std::string big(1 << 16, 'x'); // larger than the stream's buffer
        EXPECT_EQ(errorMessageOf([&] { file.write(big.data(), static_cast<std::uint32_t>(big.size())); }),
                  "fwrite on VFile '/dev/full' failed (" + systemText(ENOSPC) + ")");
        EXPECT_EQ(file.lastErrno, ENOSPC);
        // The second write does not reach the disk: the first failure made the file bad, and its
        // error, 28, is repeated in the message.
        EXPECT_EQ(errorMessageOf([&] { file.write("x", 1); }),
                  "write(1) on bad file '/dev/full' (errno 28:" + systemText(ENOSPC) + ")");
    }
    EXPECT_TRUE(capture.boxes.empty()); // a failure already reported is not shown again at close
}

} // namespace
