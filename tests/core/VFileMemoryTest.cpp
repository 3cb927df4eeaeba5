/*
 * Checks a file that lives in a memory block of fixed size. The tests fill the block through
 * data() and then read and seek, following readCursor, which must stay where it was whenever a
 * call is refused.
 */
#include "engine/core/VFileMemory.h"

#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

namespace {

// Turns the expected exception into its text. If nothing is thrown, the fixed text makes the
// comparison fail with a readable message.
std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "(no exception)";
}

} // namespace

TEST(VFileMemory, ReadsAdvanceAndStopAtTheEnd) {
    VFileMemory file(6);
    std::memcpy(file.data(), "abcdef", 6);
    EXPECT_EQ(file.lastErrno, 0);
    EXPECT_EQ(file.fileSize, 6);
    EXPECT_EQ(file.reserved(), nullptr);

    char buffer[8] = {};
    EXPECT_EQ(file.read(buffer, 4, true), 4u);
    EXPECT_EQ(std::string(buffer, 4), "abcd");
    EXPECT_EQ(file.read(buffer, 0, true), 0u);
    EXPECT_EQ(file.read(buffer, 8, false), 2u);
    EXPECT_EQ(std::string(buffer, 2), "ef");
    EXPECT_EQ(file.readCursor, 6);

    // The filler shows whether a read that returns 0 still touched the buffer.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(file.read(buffer, 5, false), 0u); // at the end: nothing, nothing changes
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_EQ(file.readCursor, 6);

    file.seek(1);
    EXPECT_EQ(file.read(buffer, 2, true), 2u);
    EXPECT_EQ(std::string(buffer, 2), "bc");
}

TEST(VFileMemory, ShortReadWithMustReadAllThrowsAndTransfersNothing) {
    VFileMemory file(6);
    std::memcpy(file.data(), "abcdef", 6);
    file.seek(2);
    char buffer[16];
    std::memset(buffer, 'x', sizeof buffer);
    // The read=4 in the message is what was available, 6 - 2, not what was copied: buffer and
    // cursor stay unchanged.
    EXPECT_EQ(errorOf([&] { file.read(buffer, 10, true); }),
              "fread on VFileMemory failed (fileSize=6, requested=10, read=4, readCursor=2)");
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_EQ(file.readCursor, 2);
}

TEST(VFileMemory, SeekIsBoundedAndWritingIsRefused) {
    VFileMemory file(3);
    // The position just past the last byte is valid; only 4 and beyond is out of range.
    file.seek(3);
    EXPECT_EQ(errorOf([&] { file.seek(4); }), "seek(4) on VFileMemory out of range (fileSize=3)");
    EXPECT_EQ(errorOf([&] { file.seek(-1); }), "seek(-1) on VFileMemory out of range (fileSize=3)");
    EXPECT_EQ(file.readCursor, 3);
    EXPECT_EQ(errorOf([&] { file.write("a", 1); }), "Attempt to write to a VFileMemory");
    EXPECT_EQ(errorOf([] { VFileMemory bad(-1); }), "Negative VFileMemory size (-1)");

    // Size 0 is allowed, unlike a negative one, and such a file is at its end from the start.
    VFileMemory empty(0);
    char byte;
    EXPECT_EQ(empty.read(&byte, 1, false), 0u);
}
