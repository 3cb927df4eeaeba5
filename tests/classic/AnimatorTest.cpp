/*
 * Runs the Animator on scripts built in memory and checks the pixels, sound calls and errors that
 * result. Script writes the bytes, FakeDisplay serves them as a file and supplies the back buffer,
 * and sounds and waits go into one shared log, so their order can be compared. An Animator reads
 * the header when constructed; each process() call then runs commands until a frame has been
 * handled or the script ends. The last test plays the intro from the generated archive instead.
 */
#include <gtest/gtest.h>

#include "tests/classic/ProgramFolder.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <stdexcept>

#include "classic/engine/Animator.h"
#include "classic/engine/VekFileManager.h"

using classic::AnimationSound;
using classic::Animator;
using classic::AnimatorHost;
using classic::PixelLock;
using classic::PixelTarget;

namespace {

// Builds a script: the header, then commands appended in order.
class Script {
public:
    Script(int32_t w, int32_t h, int32_t delay) { i32(w).i32(h).i32(delay); }
    // Writes the lowest byte first, whatever the machine's own byte order: 640 becomes 80 02 00 00
    // in hex. It returns the script so that calls can be chained.
    Script& i32(int32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(char(uint32_t(v) >> (8 * i)));
        return *this;
    }
    // Opcode 1, then the record's size in bytes, not words, then the words. In a record a word
    // from 0 to 0x7FFF skips that many pixels and is followed by a count and its pixels. A word
    // with the top bit set is a negative line move, except 0x8000, which ends the frame.
    Script& frame(const std::vector<uint16_t>& words) {
        i32(1).i32(int32_t(words.size() * 2));
        for (uint16_t w : words)
            bytes.append({char(w & 0xFF), char(w >> 8)});
        return *this;
    }
    // Opcode 3 has a fixed name field of 256 bytes, padded with zeros, so the reader needs no
    // length.
    Script& loadSound(const std::string& name) {
        i32(3);
        std::string field = name;
        field.resize(256, '\0');
        bytes += field;
        return *this;
    }
    // Opcode 4 takes a sound index and four loop bytes. No length is written, so passing fewer
    // than four would shift the commands that follow.
    Script& play(int32_t index, std::vector<uint8_t> loop) {
        i32(4).i32(index);
        for (uint8_t b : loop)
            bytes.push_back(char(b));
        return *this;
    }
    Script& end() { return i32(0); }
    std::string bytes;
};

class FakeSurface : public PixelTarget {
public:
    // Every pixel starts as 0x1111, a value the scripts do not draw, so untouched places can be
    // told from drawn ones.
    FakeSurface(int w, int h, int pitchPixels) : width(w), height(h), pitch(pitchPixels),
                                                 pixels(size_t(pitchPixels * h), 0x1111) {}
    bool lockPixels(PixelLock& lock) override {
        if (failLocks)
            return false;
        // The lock reports its pitch in bytes, while this class counts it in 16-bit pixels, hence
        // the doubling.
        lock = {pixels.data(), pitch * 2, width, height};
        ++locks;
        return true;
    }
    void unlockPixels() override { ++unlocks; }
    uint16_t at(int px, int py) const { return pixels[size_t(py * pitch + px)]; }

    int width, height, pitch;
    std::vector<uint16_t> pixels;
    bool failLocks = false;
    int locks = 0, unlocks = 0;
};

class FakeSound : public AnimationSound {
public:
    // The log is held by reference and belongs to the display, so the display must outlive the
    // sounds. The tests declare it before the Animator for that reason.
    FakeSound(std::string n, bool buffer, std::vector<std::string>& log) : name(std::move(n)), buffer(buffer), log(log) {}
    bool hasBuffer() const override { return buffer; }
    void stop() override { log.push_back("stop " + name); }
    void rewind() override { log.push_back("rewind " + name); }
    void play(bool looping) override { log.push_back(std::string(looping ? "loop " : "play ") + name); }
    std::string name;
    bool buffer;
    std::vector<std::string>& log;
};

class FakeDisplay : public AnimatorHost {
public:
    // The default pitch of 10 is wider than the width of 8, so code that mixes up the two hits the
    // wrong pixels from the second row on.
    explicit FakeDisplay(int w = 8, int h = 6, int pitch = 10) : surface(w, h, pitch) {}
    PixelTarget& backBuffer() override { return surface; }
    std::unique_ptr<std::istream> openFile(const std::string& name) override {
        if (files.count(name) == 0) {
            // fatalError only records its arguments here and returns, so the throw after it is
            // what stops the caller.
            fatalError("VekDX::checkFile()", "Cannot open file " + name, -1);
            throw std::runtime_error("missing");
        }
        // Each call gets a new stream over its own copy of the bytes, so one script can be opened
        // several times, always from its start.
        return std::make_unique<std::istringstream>(files[name]);
    }
    bool pixelFormat565() const override { return is565; }
    bool soundEnabled() const override { return sound; }
    void waitSkippable(int ms) override { log.push_back("wait " + std::to_string(ms)); }
    // The name picks the outcome: no sound at all, a sound without a buffer, or a working one. The
    // attempt is logged first, so failed loads show up as well.
    std::unique_ptr<AnimationSound> loadSound(const std::string& name) override {
        log.push_back("load " + name);
        if (name == "sfx/none.wav")
            return nullptr;
        return std::make_unique<FakeSound>(name, name != "sfx/nobuffer.wav", log);
    }
    void fatalError(const std::string& where, const std::string& text, int code) override {
        fatalWhere = where;
        fatalText = text;
        fatalCode = code;
    }

    FakeSurface surface;
    std::map<std::string, std::string> files;
    bool is565 = false;
    bool sound = true;
    std::vector<std::string> log;
    std::string fatalWhere, fatalText;
    int fatalCode = 0;
};

TEST(AnimatorTest, HeaderSetsSizeDelayAndBufferCapacity) {
    FakeDisplay display;
    display.files["a.uan"] = Script(640, 480, 0).end().bytes;
    Animator animator(display, "a.uan");
    EXPECT_EQ(animator.width, 640);
    EXPECT_EQ(animator.height, 480);
    EXPECT_EQ(animator.frameDelay, 0);  // the display then paces at its own period
    // This comes to 620482 bytes for 640 by 480.
    EXPECT_EQ(animator.bufferBytes, 2 * (641 * 481 + 480 * 4));
    EXPECT_EQ(animator.done, 0);
    animator.process();
    EXPECT_EQ(animator.done, 1);
    EXPECT_EQ(animator.stream, nullptr);
    animator.process();  // nothing left to do
    EXPECT_EQ(animator.done, 1);

    // The third argument is a capacity in 16-bit words, so 100 gives 200 bytes and replaces the
    // size worked out from the header.
    Animator fixed(display, "a.uan", 100);
    EXPECT_EQ(fixed.bufferBytes, 200);
    Animator none(display);
    EXPECT_EQ(none.stream, nullptr);
    // Without a script there is no stream, so process() does nothing and done stays 0: nothing was
    // played to its end.
    none.process();
    EXPECT_EQ(none.done, 0);
}

TEST(AnimatorTest, FramesAreDeltasDecodedOnePerProcessCall) {
    FakeDisplay display;
    display.files["a.uan"] = Script(8, 6, 40)
                                 .frame({1, 2, 0x0AAA, 0x0BBB,  // skip 1, two pixels on row 0
                                         0xFFFE,                // two lines down, back to column x
                                         0, 1, 0x0CCC,          // pixel at the start column
                                         3, 0,                  // a run of 0 only moves the cursor
                                         0, 1, 0x0DDD, 0x8000})
                                 .frame({0x8000})
                                 .end()
                                 .bytes;
    Animator animator(display, "a.uan");
    // x and y place the picture on the surface. From (2, 1), skipping 1 puts the first two pixels
    // at (3, 1) and (4, 1). 0xFFFE is -2, which moves to row 3 and back to column 2. After the
    // pixel at (2, 3) the cursor stands at 3, and the run of 0 with skip 3 takes it to 6.
    animator.x = 2;
    animator.y = 1;
    animator.process();
    const FakeSurface& s = display.surface;
    EXPECT_EQ(s.at(3, 1), 0x0AAA);
    EXPECT_EQ(s.at(4, 1), 0x0BBB);
    EXPECT_EQ(s.at(2, 3), 0x0CCC);
    EXPECT_EQ(s.at(6, 3), 0x0DDD);
    EXPECT_EQ(s.at(2, 1), 0x1111);  // skipped pixels keep the previous picture
    EXPECT_EQ(s.at(3, 3), 0x1111);
    EXPECT_EQ(animator.done, 0);

    std::vector<uint16_t> before = s.pixels;
    animator.process();  // an empty frame is still a frame: the call ends there
    EXPECT_EQ(s.pixels, before);
    EXPECT_EQ(animator.done, 0);
    // The empty frame locked the surface too, and both locks were released.
    EXPECT_EQ(s.locks, 2);
    EXPECT_EQ(s.unlocks, 2);
    animator.process();
    EXPECT_EQ(animator.done, 1);
}

TEST(AnimatorTest, PixelWordsFollowTheDisplayFormat) {
    for (bool is565 : {false, true}) {
        FakeDisplay display;
        display.is565 = is565;
        display.files["a.uan"] = Script(4, 4, 0).frame({0, 2, 0x7FFF, 0x0421, 0x8000}).end().bytes;
        Animator animator(display, "a.uan");
        animator.process();
        // For 565, red and green move up one bit and blue stays. 0x7FFF becomes 0xFFC0 + 0x1F =
        // 0xFFDF, and 0x0421 becomes 0x0840 + 1 = 0x0841. The lowest bit of the wider green is
        // left at 0.
        EXPECT_EQ(display.surface.at(0, 0), is565 ? 0xFFDF : 0x7FFF);
        EXPECT_EQ(display.surface.at(1, 0), is565 ? 0x0841 : 0x0421);
    }
}

TEST(AnimatorTest, DataOutsideTheSurfaceIsDroppedAndShortRunsEndTheFrame) {
    FakeDisplay display(4, 3, 6);  // pitch wider than the picture: the slack is not drawn on
    display.files["a.uan"] = Script(4, 3, 0)
                                 .frame({2, 4, 1, 2, 3, 4,  // two inside, two past the right edge
                                         0xFFFC,            // four lines down: below the surface
                                         0, 2, 5, 6,
                                         0x7FFF, 1, 7,      // far right
                                         0, 9, 8})          // count beyond the record
                                 .frame({0xFFFF, 0, 1, 9})  // no end word: the record's end stops it
                                 .end()
                                 .bytes;
    Animator animator(display, "a.uan");
    // Row -1 also drops the first run's columns 2 and 3, which would fit by width. Four lines down
    // leads to row 3, just below the three rows.
    animator.y = -1;  // the first row lies above the surface
    animator.process();
    // Looks at the whole memory including the slack at columns 4 and 5, where an unclipped run
    // would land unnoticed by at() on visible pixels.
    EXPECT_TRUE(std::all_of(display.surface.pixels.begin(), display.surface.pixels.end(),
                            [](uint16_t p) { return p == 0x1111; }));
    animator.process();
    // A frame starts again from the animator's own x and y: one line down from -1 is row 0,
    // wherever the previous frame's cursor ended.
    EXPECT_EQ(display.surface.at(0, 0), 9);
    animator.process();
    EXPECT_EQ(animator.done, 1);
}

TEST(AnimatorTest, FrameRecordMustBeSmallerThanTheBuffer) {
    FakeDisplay display;
    Script script(4, 4, 0);
    script.i32(1).i32(20);  // equal to a 10-word buffer
    // The 20 bytes are all there, so the size check alone can refuse this record. The limit is
    // strict: 20 is not smaller than 20.
    display.files["a.uan"] = script.bytes + std::string(20, '\0');
    Animator animator(display, "a.uan", 10);
    EXPECT_THROW(animator.process(), std::runtime_error);
    EXPECT_EQ(display.fatalWhere, "Animator::process()");
    EXPECT_EQ(display.fatalText, "Frame size bigger than buffer!");
    EXPECT_EQ(display.fatalCode, 20);
    // The stream is already gone when the exception arrives, which is why another call is
    // harmless.
    EXPECT_EQ(animator.stream, nullptr);
    animator.process();  // a failed script reads nothing more
}

TEST(AnimatorTest, TruncatedAndCorruptScriptsFailClearly) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* text;
        bool atOpen;
    };
    // The record promises 8 bytes but just 3 follow.
    std::string frameCut = Script(4, 4, 0).i32(1).i32(8).bytes + "abc";
    // atOpen separates header errors, which the constructor reports, from command errors, which
    // wait for process(). The text is matched as a part of the message. A height of 1 << 30 at
    // width 4 makes 2^32 pixels, more than 32 bits can hold.
    std::vector<Case> cases = {
        {"short header", Script(4, 4, 0).bytes.substr(0, 10), "ends before its end command", true},
        {"zero width", Script(0, 4, 0).end().bytes, "invalid size", true},
        {"huge height", Script(4, 1 << 30, 0).end().bytes, "invalid size", true},
        {"no end command", Script(4, 4, 0).frame({0x8000}).bytes, "ends before its end command", false},
        {"frame cut short", frameCut, "ends inside a frame", false},
        {"negative frame size", Script(4, 4, 0).i32(1).i32(-2).bytes, "Frame size is negative!", false},
        {"sound name cut short", Script(4, 4, 0).i32(3).bytes + "sfx/a", "ends before its end command", false},
        {"loop bytes cut short", Script(4, 4, 0).i32(4).i32(0).bytes + "x", "ends before its end command", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeDisplay display;
        display.files["a.uan"] = c.bytes;
        if (c.atOpen) {
            EXPECT_THROW(Animator(display, "a.uan"), std::runtime_error);
        } else {
            Animator animator(display, "a.uan");
            // Two calls are needed for the script without an end command: its frame plays normally
            // and the second call finds nothing to read.
            EXPECT_THROW({ animator.process(); animator.process(); }, std::runtime_error);
        }
        EXPECT_NE(display.fatalText.find(c.text), std::string::npos) << display.fatalText;
    }

    FakeDisplay display;
    EXPECT_THROW(Animator(display, "gfx/missing.uan"), std::runtime_error);
    EXPECT_EQ(display.fatalText, "Cannot open file gfx/missing.uan");
}

TEST(AnimatorTest, CommandsBeforeAFrameRunInTheSameCall) {
    FakeDisplay display;
    display.files["a.uan"] = Script(4, 4, 0)
                                 .loadSound("sfx/a.wav")
                                 .loadSound("sfx/none.wav")
                                 .loadSound("sfx/nobuffer.wav")
                                 .loadSound("sfx/b.wav")
                                 .i32(77)                   // unknown opcode: skipped
                                 .play(3, {0, 1, 0, 0})     // only the first loop byte counts
                                 .play(0, {1, 0, 0, 0})
                                 .play(1, {0, 0, 0, 0})     // failed load: nothing
                                 .play(2, {0, 0, 0, 0})     // no buffer: nothing
                                 .play(9, {0, 0, 0, 0})     // never loaded: ignored
                                 .i32(5).i32(0)
                                 .i32(5).i32(-1)
                                 .i32(2).i32(1500)
                                 .frame({0x8000})
                                 .end()
                                 .bytes;
    // Sounds are numbered in load order and a failed load keeps its place, so sfx/b.wav is number
    // 3. The unknown opcode takes just its own four bytes, or the play command after it would be
    // misread.
    Animator animator(display, "a.uan");
    animator.process();
    // Starting a sound means stop, rewind, play, in that order. The single stop before the wait
    // comes from opcode 5 with index 0; index -1 leaves no trace. Opcode 2 passes its 1500
    // milliseconds to the display.
    std::vector<std::string> expected = {"load sfx/a.wav", "load sfx/none.wav", "load sfx/nobuffer.wav",
                                         "load sfx/b.wav", "stop sfx/b.wav", "rewind sfx/b.wav",
                                         "play sfx/b.wav", "stop sfx/a.wav", "rewind sfx/a.wav",
                                         "loop sfx/a.wav", "stop sfx/a.wav", "wait 1500"};
    EXPECT_EQ(display.log, expected);
    // Four entries for four load commands, including the one that returned null.
    EXPECT_EQ(animator.sounds.size(), 4u);
    EXPECT_EQ(display.surface.locks, 1);
    EXPECT_EQ(animator.done, 0);
}

TEST(AnimatorTest, SoundCommandsAreSilentWithSoundSwitchedOff) {
    FakeDisplay display;
    display.sound = false;
    display.files["a.uan"] = Script(4, 4, 0).loadSound("sfx/a.wav").play(0, {1, 0, 0, 0}).i32(5).i32(0).end().bytes;
    Animator animator(display, "a.uan");
    animator.process();
    // Loading still takes place with sound off, while play and stop reach nothing. No frame
    // interrupts this script, so one call also runs the end command.
    EXPECT_EQ(display.log, std::vector<std::string>{"load sfx/a.wav"});
    EXPECT_EQ(animator.done, 1);
}

TEST(AnimatorTest, FailedLockLosesOnlyThatFrame) {
    FakeDisplay display;
    display.files["a.uan"] = Script(4, 4, 0).frame({0, 1, 5, 0x8000}).frame({1, 1, 6, 0x8000}).end().bytes;
    Animator animator(display, "a.uan");
    display.surface.failLocks = true;
    // The record is read although nothing can be drawn, so the next call starts at the second
    // frame and not in the middle of the first.
    animator.process();
    display.surface.failLocks = false;
    animator.process();
    EXPECT_EQ(display.surface.at(0, 0), 0x1111);
    EXPECT_EQ(display.surface.at(1, 0), 6);
    // A failed lock must not be followed by an unlock.
    EXPECT_EQ(display.surface.unlocks, 1);
}

// The display of the real program as far as the intro needs it: files from the generated archive.
class ArchiveDisplay : public FakeDisplay {
public:
    // The surface has the intro's full size and no slack, so counting over the pixel vector below
    // covers visible pixels alone.
    ArchiveDisplay() : FakeDisplay(640, 480, 640) {}
    std::unique_ptr<std::istream> openFile(const std::string& name) override { return files_.openFile(name); }
    classic::VekFileManager files_;
};

TEST(AnimatorGeneratedTest, IntroAnimationPlaysToItsEnd) {
    const std::filesystem::path archive = generatedArchive();
    if (archive.empty())
        GTEST_SKIP() << "no generated Vornak.dat (run a full build)";

    ArchiveDisplay display;
    // Black replaces the 0x1111 filling, which would otherwise count as lit pixels.
    std::fill(display.surface.pixels.begin(), display.surface.pixels.end(), 0);
    display.files_.open(archive.string());
    Animator animator(display, "gfx/halvorn.uan");
    EXPECT_EQ(animator.width, 640);
    EXPECT_EQ(animator.height, 480);
    EXPECT_EQ(animator.frameDelay, 40);
    int calls = 0;
    // The cap turns a script that never finishes into a failed assert below instead of an endless
    // test.
    while (!animator.done && calls < 10000) {
        animator.process();
        ++calls;
    }
    ASSERT_EQ(animator.done, 1);
    EXPECT_GE(display.surface.locks, 30);
    EXPECT_EQ(display.surface.locks, display.surface.unlocks);
    // The fake display logs waits without sleeping, so the entry proves the pause was reached and
    // the test still runs fast.
    EXPECT_NE(std::find(display.log.begin(), display.log.end(), "wait 1500"), display.log.end());
    size_t lit = size_t(std::count_if(display.surface.pixels.begin(), display.surface.pixels.end(),
                                      [](uint16_t p) { return p != 0; }));
    EXPECT_GT(lit, 1000u);  // the finished emblem is on the picture
    // is565 is false here, so words are stored as in the script and the top bit must stay clear.
    for (uint16_t p : display.surface.pixels)
        ASSERT_EQ(p & 0x8000, 0) << "pixel words are 15-bit";
}

}  // namespace
