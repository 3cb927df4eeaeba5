#pragma once
// A started engine (headless, no window) with the game object of the program
// on a private data folder, reading the generated data archive of the
// program folder, as the shell would run it; and the shell's shut-down order.
// Also the screens, frames and captures that the game's screen tests share.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/PlatformUtils.h"
#include "engine/core/VThread.h"
#include "engine/core/Vek.h"
#include "engine/platform/MemoryImageFile.h"
#include "engine/platform/VekGraphics.h"
#include "engine/render/Context.h"
#include "engine/render/ContextBlender.h"
#include "engine/render/gui/ContextManager.h"
#include "game/MMOGlobal.h"
#include "game/ProgramEntry.h"
#include "game/menu/FireworkLaunch.h"
#include "tests/game/EndToEndSupport.h"
#include "tests/game/PngWriter.h"

namespace gametest {

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        if (!e2e::ensureProgramFiles()) {
            GTEST_SKIP() << "no generated data archive in " << e2e::programFolder();
        }
        anyThreadFailed.store(false); // an earlier test's failing worker leaves it set
        savedArguments = commandLineArguments;
        commandLineArguments.clear();
        startEngine();
    }
    void TearDown() override {
        readLocalDate = dateReaderAtStart; // a test may have set the day
        shutDown();
        commandLineArguments = savedArguments;
    }

    // The engine, started and focused as the shell's first tick finds it.
    static void startEngine() {
        vek = new Vek;
        vek->start(nullptr, nullptr);
        vek->hasFocus = true;
    }
    // The game object, as the shell makes it on its first tick.
    void startGame() {
        game = new MMOGlobal;
        game->initialise();
    }
    // Ticks until the loading screen's last step ran; false if it never did.
    bool loadAll(int limit = 600) {
        for (int i = 0; i < limit && !vek->loadingFinished; ++i) {
            tick();
        }
        return vek->loadingFinished;
    }
    void tick() { vek->tick(game != nullptr ? game->contextManager : nullptr); }

    static void shutDown() { shutdownEngine(); }
    // A new run of engine and game on the same data folder, as the next start
    // of the program; the caller loads it.
    void restart() {
        shutDown();
        startEngine();
        startGame();
    }

    std::vector<std::string> logLines() const { return logtest::readLines(home.dataFolder() + "VN1.log"); }

    // The back buffer, also written as a PNG into the build folder's test directory.
    static std::unique_ptr<MemoryImageFile> capture(const std::string& name) {
        std::unique_ptr<MemoryImageFile> frame(vek->graphics->captureBackBuffer());
        EXPECT_NE(frame, nullptr);
        if (frame != nullptr) {
            EXPECT_TRUE(pngtest::writePng(name, *frame));
        }
        return frame;
    }

    logtest::TempDataHome home;
    std::vector<VString> savedArguments;
    LocalDateReader dateReaderAtStart = readLocalDate;
};

// The game started and its loading screen run to the end.
class LoadedGameFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        if (IsSkipped()) {
            return;
        }
        startGame();
        ASSERT_TRUE(loadAll());
    }
};

// A screen with nothing of its own that the context manager deletes when it closes; the caller
// fills it and pushes it.
inline Context* newScreen() {
    auto* screen = new Context;
    screen->bDeleteWhenClosed = 1;
    return screen;
}

// Such a screen over the menus' shared starfield backdrop, as the menu screens are drawn.
inline Context* newBackdropScreen() {
    Context* screen = newScreen();
    screen->pBackground = game->menuBackdrop;
    return screen;
}

// One frame of what `draw` draws, as the back buffer holds it when the frame is presented.
template <class Draw>
std::unique_ptr<MemoryImageFile> drawnFrame(const Draw& draw) {
    VekGraphics& g = *vek->graphics;
    EXPECT_TRUE(g.beginFrame());
    draw();
    std::unique_ptr<MemoryImageFile> frame(g.captureBackBuffer());
    g.present();
    return frame;
}

} // namespace gametest
