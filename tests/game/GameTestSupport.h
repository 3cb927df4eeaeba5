#pragma once
// A started engine (headless, no window) with the game object of the program
// on a private data folder, reading the generated data archive of the
// program folder, as the shell would run it; and the shell's shut-down order.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/PlatformUtils.h"
#include "engine/core/VThread.h"
#include "engine/core/Vek.h"
#include "engine/platform/VekGraphics.h"
#include "engine/render/gui/ContextManager.h"
#include "game/MMOGlobal.h"
#include "game/ProgramEntry.h"
#include "tests/game/EndToEndSupport.h"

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

    logtest::TempDataHome home;
    std::vector<VString> savedArguments;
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

} // namespace gametest
