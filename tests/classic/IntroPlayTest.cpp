#include "classic/TForm1.h"

#include <gtest/gtest.h>

#include "tests/classic/ProgramFolder.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "classic/game/Background.h"
#include "classic/engine/Sprite.h"
#include "classic/engine/VekDX.h"
#include "classic/engine/VekFileManager.h"
#include "classic/engine/VekInput.h"
#include "classic/engine/VekListOwner.h"
#include "host/input/DikCodes.h"
#include "host/input/InputDevices.h"
#include "tests/classic/KeyboardOnlyDevices.h"
#include "host/input/ScancodeTables.h"

namespace {

using classic::TForm1;

// A keyboard whose Escape key is either never touched or pressed anew on every other read.
class EscapeKeys : public KeyboardOnlyDevices {
public:
    bool readKeys(std::uint8_t* down) override {
        ++reads;
        std::fill(down, down + host::kScancodeCount, 0);
        if (tapping && reads % 2 == 0)
            for (int sc = 0; sc < host::kScancodeCount; ++sc)
                if (host::dikOfScancode(sc) == host::DIK_ESCAPE)
                    down[sc] = 1;
        return true;
    }

    bool tapping = false;
    int reads = 0;
};

int childCount(const classic::VekListOwner& list) {
    int n = 0;
    for (const classic::VekBase* obj = list.children.head; obj != nullptr; obj = obj->next)
        ++n;
    return n;
}

// The form on the generated archive with its assets loaded, on an injected clock.
class Intro : public ::testing::Test {
protected:
    void SetUp() override {
        const std::filesystem::path archive = generatedArchive();
        if (archive.empty())
            GTEST_SKIP() << "no generated Vornak.dat (run a full build)";
        host::setInputDevices(&keys);
        form = std::make_unique<TForm1>();
        classic::Form1 = form.get();
        form->display = new classic::VekDX(
            form.get(), 0, 640, 480, 16, [this] { return clock; },
            [this](std::int32_t ms) {
                clock += ms;
                slept += ms;
            });
        form->display->frameTimer.start(TForm1::framePeriodMs);
        form->display->createInput(classic::VekInput::keyboardFlag);
        form->display->fileManager().open(archive.string());
        form->fontList = new classic::VekListOwner(form->display);
        form->imageList = new classic::VekListOwner(form->display);
        form->soundList = new classic::VekListOwner(form->display);
        form->loadAssets();
        slept = 0;
    }
    void TearDown() override {
        form.reset();
        classic::Form1 = nullptr;
        host::setInputDevices(nullptr);
    }

    EscapeKeys keys;
    std::int32_t clock = 5000;
    std::int64_t slept = 0;
    std::unique_ptr<TForm1> form;
};

TEST_F(Intro, RunsToItsEndLeavingOnlyTheSkyTheBurgerAndTheFighter) {
    form->playIntro();
    classic::VekDX& display = *form->display;
    EXPECT_EQ(display.scrollY(), 0);
    // Texts, bubbles, particles and the earth have ended themselves by the last frame.
    ASSERT_EQ(childCount(display), 3);
    const auto* sky = dynamic_cast<const classic::Background*>(display.children.head);
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->speed, 0); // eased down to the last target speed
    const auto* burger = static_cast<const classic::Sprite*>(display.children.head->next);
    EXPECT_EQ(burger->x, 340);
    EXPECT_EQ(burger->y, 240);
    // Six logo waits (5 x 2 s + 5 s) at the least, and 1302 story frames of 38 ms.
    EXPECT_GE(slept, 15000 + 1302LL * 38 - 1000);
}

TEST_F(Intro, EscapeShortensEachLogoAndEndsTheStoryAtItsFirstFrame) {
    keys.tapping = true;
    form->playIntro();
    classic::VekDX& display = *form->display;
    // Scene 1 only: the sky, the earth and five texts; the scroll stopped at the first frame that
    // saw a new press (Escape goes down on every other read).
    EXPECT_EQ(childCount(display), 7);
    EXPECT_LE(display.scrollY(), -379);
    // The logo waits were cut short rather than sat out.
    EXPECT_LT(slept, 15000);
}

} // namespace
