#pragma once

// The form with its assets loaded from the generated archive, on a windowed display with an
// injected clock and a scripted keyboard, and a game controller whose score file lies in a
// folder of the test's own. The form is loaded once per test binary run; each test gets a fresh
// game and a fixed random seed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "classic/TForm1.h"
#include "classic/engine/VekDX.h"
#include "classic/engine/VekFileManager.h"
#include "classic/engine/VekInput.h"
#include "classic/engine/VekListOwner.h"
#include "classic/game/GameController.h"
#include "classic/game/Messenger.h"
#include "classic/game/RunNotices.h"
#include "host/input/InputDevices.h"
#include "host/input/ScancodeTables.h"
#include "tests/classic/KeyboardOnlyDevices.h"
#include "tests/classic/ProgramFolder.h"

// Keys by DirectInput code: each read takes the next queued set, or else the held set.
class GameKeys : public KeyboardOnlyDevices {
public:
    bool readKeys(std::uint8_t* down) override {
        if (beforeRead)
            beforeRead();
        std::set<int> now = held;
        if (!queued.empty()) {
            now = queued.front();
            queued.pop_front();
        }
        std::fill(down, down + host::kScancodeCount, 0);
        for (int sc = 0; sc < host::kScancodeCount; ++sc)
            if (now.count(host::dikOfScancode(sc)) != 0)
                down[sc] = 1;
        return true;
    }

    std::set<int> held;
    std::deque<std::set<int>> queued;
    std::function<void()> beforeRead;
};

class GameFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const std::filesystem::path archive = generatedArchive();
        if (archive.empty())
            return;
        host::setInputDevices(&keys());
        form_ = new classic::TForm1();
        classic::Form1 = form_;
        form_->display = new classic::VekDX(
            form_, 0, 640, 480, 16, [] { return clock_; },
            [](std::int32_t ms) {
                clock_ += ms;
                if (onSleep)
                    onSleep(ms);
            });
        form_->display->frameTimer.start(classic::TForm1::framePeriodMs);
        form_->display->createInput(classic::VekInput::keyboardFlag);
        if (withSoundDevice)
            form_->display->createSound();
        form_->display->fileManager().open(archive.string());
        form_->fontList = new classic::VekListOwner(form_->display);
        form_->imageList = new classic::VekListOwner(form_->display);
        form_->soundList = new classic::VekListOwner(form_->display);
        form_->loadAssets();
    }
    static void TearDownTestSuite() {
        delete form_;
        form_ = nullptr;
        classic::Form1 = nullptr;
        host::setInputDevices(nullptr);
    }

    void SetUp() override {
        if (form_ == nullptr)
            GTEST_SKIP() << "no generated Vornak.dat (run a full build)";
        classic::Form1 = form_;
        keys().held.clear();
        keys().queued.clear();
        keys().beforeRead = nullptr;
        onSleep = nullptr;
        display().children.deleteAll();
        display().scrollY_ = 0;
        display().debugLevel_ = 0;
        form_->quit = 0;
        classic::RunNotices::clear();
        scoreFolder = buildFolder() / "classic-game-tests" /
                      ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(scoreFolder);
        std::filesystem::create_directories(scoreFolder);
        std::srand(1234);
    }
    void TearDown() override {
        onSleep = nullptr;
        if (form_ != nullptr)
            display().children.deleteAll();
    }

    // The game controller and the messenger as the form's first paint makes them.
    classic::GameController& startGame() {
        form_->gameController = new classic::GameController(&display(), scoreFile().string());
        display().children.append(form_->gameController);
        form_->messenger = new classic::Messenger(&display());
        display().children.append(form_->messenger);
        return *form_->gameController;
    }

    // One display frame during which exactly the given keys are down (newly down when they were
    // not in the frame before).
    void frame(std::set<int> held = {}) {
        keys().held = std::move(held);
        display().input->poll();
        display().process();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }
    // A key held for one frame and let go in the next.
    void tap(int code) {
        frame({code});
        frame();
    }

    std::filesystem::path scoreFile() const { return scoreFolder / "Vornak.hst"; }

    static GameKeys& keys() {
        static GameKeys devices;
        return devices;
    }
    static classic::VekDX& display() { return *form_->display; }
    static classic::TForm1& form() { return *form_; }
    classic::GameController& game() { return *form_->gameController; }

    std::filesystem::path scoreFolder;

    static inline classic::TForm1* form_ = nullptr;
    static inline std::int32_t clock_ = 5000;
    // Set by a suite before the form is built: the display then has a sound device, on the output
    // the suite chose, and the sounds load into buffers.
    static inline bool withSoundDevice = false;
    // Told of every sleep of the display's clock: frame pacing and the waits.
    static inline std::function<void(std::int32_t ms)> onSleep;
};

// Members of a list, counted.
inline int countOf(const classic::VekListOwner* list) {
    int n = 0;
    for (const classic::VekBase* obj = list->children.head; obj != nullptr; obj = obj->next)
        ++n;
    return n;
}

template <class T>
int countOfType(const classic::VekListOwner* list) {
    int n = 0;
    for (const classic::VekBase* obj = list->children.head; obj != nullptr; obj = obj->next)
        n += dynamic_cast<const T*>(obj) != nullptr;
    return n;
}
