/*
 * Drives the game's form without its start-up: opening paint, stereo pan, closing curtain, quit
 * question and teardown. Most of it runs on a fixture that gives the form a windowed display with
 * an injected clock and a scripted keyboard, so sleeping only records the time asked for and moves
 * the clock on. Tests set a key script, call one form method, then check pixels, recorded sleeps,
 * read counts or the score file. The keyboard has to be installed before the form is made and
 * removed after it is destroyed.
 */
#include "classic/TForm1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <set>
#include <vector>

#include "classic/game/GameController.h"
#include "classic/game/Messenger.h"
#include "classic/engine/Surface.h"
#include "classic/engine/VekDX.h"
#include "classic/engine/VekInput.h"
#include "classic/engine/VekListOwner.h"
#include "host/ddraw/DirectDrawSurface.h"
#include "host/input/DikCodes.h"
#include "host/input/InputDevices.h"
#include "tests/classic/KeyboardOnlyDevices.h"
#include "host/input/ScancodeTables.h"
#include "tests/classic/ProgramFolder.h"

namespace {

using classic::TForm1;

// A keyboard that plays a script of held keys, one set per read; the last set stays.
class ScriptedKeys : public KeyboardOnlyDevices {
public:
    bool readKeys(std::uint8_t* down) override {
        ++reads;
        // Popping comes before reading, so the first set of a longer script is never seen: {{},
        // {B}} shows B on the first read. Keeping one set makes front() valid, so a script must
        // never be assigned empty.
        if (script.size() > 1)
            script.pop_front();
        std::fill(down, down + host::kScancodeCount, 0);
        for (int sc = 0; sc < host::kScancodeCount; ++sc)
            if (script.front().count(host::dikOfScancode(sc)) != 0)
                down[sc] = 1;
        return true;
    }

    std::deque<std::set<int>> script{{}};
    int reads = 0;
};

std::uint16_t formPixelAt(classic::Surface* surface, int x, int y) {
    host::DDSURFACEDESC2 desc;
    EXPECT_EQ(surface->dds->Lock(nullptr, &desc, host::DDLOCK_WAIT, nullptr), host::DD_OK);
    // lPitch counts bytes, so the row is found through a byte pointer before x indexes 16-bit
    // pixels.
    const auto* row = static_cast<const std::uint8_t*>(desc.lpSurface) + y * desc.lPitch;
    const std::uint16_t value = reinterpret_cast<const std::uint16_t*>(row)[x];
    surface->dds->Unlock(nullptr);
    return value;
}

// The form with a windowed display on an injected clock in place of its full-screen start-up,
// which needs the program's archive.
class Form : public ::testing::Test {
protected:
    void SetUp() override {
        host::setInputDevices(&keys);
        form = std::make_unique<TForm1>();
        // Both callbacks use fixture members, which must outlive the display; form is declared
        // last so that it is destroyed first.
        form->display = new classic::VekDX(
            form.get(), 0, 640, 480, 16, [this] { return clock; },
            [this](std::int32_t ms) {
                sleeps.push_back(ms);
                clock += ms;
            });
        form->display->frameTimer.start(TForm1::framePeriodMs);
        form->display->createInput(classic::VekInput::keyboardFlag);
    }
    void TearDown() override {
        form.reset();
        host::setInputDevices(nullptr);
    }

    ScriptedKeys keys;
    std::int32_t clock = 5000;
    std::vector<std::int32_t> sleeps;
    std::unique_ptr<TForm1> form;
};

TEST(FormStartUp, PaintBeforeTheFirstActivationDoesNothing) {
    TForm1 form;
    EXPECT_EQ(form.Caption(), "Vornak");
    EXPECT_EQ(form.ClientWidth(), 640);
    EXPECT_EQ(form.ClientHeight(), 480);
    form.FormPaint();
    EXPECT_EQ(form.painted, 0);
    EXPECT_EQ(form.display, nullptr);
}

TEST(FormSound, PanFollowsTheScreenXTruncatedTowardsZero) {
    struct Case {
        int x, scrollX;
        std::int32_t pan;
    };
    // Half the 640-pixel width maps to 2500: x = 1 gives -319 * 2500 / 320 = -2492.19, truncated
    // to -2492 where rounding down would give -2493. The last case shows that positions off screen
    // are not clamped.
    const Case cases[] = {
        {320, 0, 0}, {0, 0, -2500}, {640, 0, 2500}, {1, 0, -2492}, {420, 100, 0}, {100, 100, -2500}, {-640, 0, -7500},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TForm1::panFor(c.x, c.scrollX), c.pan) << c.x << " scrolled by " << c.scrollX;
}

TEST_F(Form, CurtainClosesInEightFramesToBlack) {
    classic::VekDX& dx = *form->display;
    // Two different non-black fills, so a black pixel can only come from the wipe.
    dx.front->fill(nullptr, 0x1234);
    dx.back->fill(nullptr, 0x5678);
    form->wipeToBlack();
    EXPECT_EQ(sleeps, std::vector<std::int32_t>(8, TForm1::framePeriodMs));
    for (int y : {0, 121, 236, 239, 240, 243, 479})
        EXPECT_EQ(formPixelAt(dx.back, 320, y), 0) << y;
    EXPECT_EQ(formPixelAt(dx.front, 10, 240), 0) << "the last band is shown";
}

// The fifth read of this script is the first to show B, which then stays down for later reads.
TEST_F(Form, QuitQuestionWaitsForAReleaseAndThenANewKey) {
    // A key held when the question appears must be let go first; then B answers "quit".
    keys.script = {{}, {host::DIK_SPACE}, {host::DIK_SPACE}, {}, {}, {host::DIK_B}};
    EXPECT_TRUE(form->confirmQuit());
    EXPECT_EQ(keys.reads, 6);

    // The leading empty set is dropped and the second is read first, which releases the B still
    // held from the previous question.
    keys.script = {{}, {}, {host::DIK_ESCAPE}};
    EXPECT_FALSE(form->confirmQuit()) << "Escape goes back to the game";
}

TEST_F(Form, QuitQuestionSleepsBetweenItsPollsInsteadOfSpinning) {
    keys.script = {{}, {host::DIK_SPACE}, {host::DIK_SPACE}, {}, {}, {}, {}, {}, {host::DIK_B}};
    sleeps.clear();
    const int readsBefore = keys.reads;
    EXPECT_TRUE(form->confirmQuit());
    const int polls = keys.reads - readsBefore;
    // Telling the two kinds of sleep apart by length works only while keyWaitStepMs differs from
    // framePeriodMs.
    const auto waitSleeps = std::count(sleeps.begin(), sleeps.end(), classic::VekDX::keyWaitStepMs);
    ASSERT_GE(polls, 8);
    // Every poll after the first waits its turn; the curtain keeps its frame period.
    EXPECT_EQ(waitSleeps, polls - 1);
    EXPECT_EQ(sleeps.size() - static_cast<std::size_t>(waitSleeps), 8u);
}

TEST_F(Form, ClosingDuringAGameDeletesControllerAndMessengerOnceAndSavesTheTable) {
    const std::filesystem::path folder = buildFolder() / "classic-form-tests";
    // A table left by an earlier run would otherwise satisfy the size check.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path scores = folder / "Vornak.hst";
    classic::Form1 = form.get();
    form->fontList = new classic::VekListOwner(form->display);
    form->imageList = new classic::VekListOwner(form->display);
    form->soundList = new classic::VekListOwner(form->display);
    form->gameController = new classic::GameController(form->display, scores.string());
    // As a child of the display, the controller is deleted with it, so the test must not delete
    // it.
    form->display->children.append(form->gameController);
    form->messenger = new classic::Messenger(form->display);
    form->display->children.append(form->messenger);
    form->gameController->insertHighScore("last", 1000000);

    form->FormDestroy(); // lists, then the display with its children
    EXPECT_EQ(form->display, nullptr);
    EXPECT_EQ(form->gameController, nullptr);
    EXPECT_EQ(form->messenger, nullptr);
    ASSERT_EQ(std::filesystem::file_size(scores), 100u);
    classic::Form1 = nullptr;
}

} // namespace
