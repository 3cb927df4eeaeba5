// The program's shell and engine run headless from the window's first
// activation to its closing: several hundred ticks, focus lost and regained,
// one device loss, then the orderly shut-down, its log and its settings file.

#include <gtest/gtest.h>

#include "engine/core/ErrorManager.h"
#include "engine/core/VThread.h"
#include "engine/core/VThreadWorkQueue.h"
#include "engine/core/Vek.h"
#include "engine/core/VekException.h"
#include "host/win32/MessageBox.h"
#include "engine/platform/VekGraphics.h"
#include "engine/platform/MemoryImageFile.h"
#include "engine/platform/SealedFile.h"
#include "engine/render/gui/ContextManager.h"
#include "engine/render/gui/ConfirmDialog.h"
#include "engine/render/gui/MenuButton.h"
#include "engine/platform/PointerFocus.h"
#include "game/ContextClassicGame.h"
#include "game/GameBase.h"
#include "game/IntroStoryContext.h"
#include "game/LoadingContext.h"
#include "game/classic/GameController.h"
#include "game/classic/HighScoreEditor.h"
#include "game/classic/Player.h"
#include "game/classic/WaveController.h"
#include "game/menu/ContextMain.h"
#include "game/PlayerProfile.h"
#include "game/ProgramEntry.h"
#include "game/RecordBytes.h"
#include "host/d3d11/IDXGISwapChain.h"
#include "host/win32/MessageQueue.h"
#include "host/win32/VirtualKeys.h"
#include "tests/game/EndToEndSupport.h"
#include "tests/game/PngWriter.h"
#include "tests/platform/GraphicsFixture.h"
#include "tests/platform/InputTestFixture.h"

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace {

class EndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!e2e::ensureProgramFiles()) {
            GTEST_SKIP() << "no generated data archive in " << e2e::programFolder();
        }
        anyThreadFailed.store(false); // an earlier test's failing worker leaves it set
        // The run's current folder is a private one.
        previousDirectory = std::filesystem::current_path();
        std::filesystem::current_path(home.root);
        commandLineArguments.clear();
        host::resetMessageQueue();
        windowHasFocus = false;
        firstActivation = true;
        pendingHighSurrogate = 0;
        window = createMainWindow(nullptr);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        if (vek != nullptr) {
            // A failed run leaves its engine: shut it down so the next test starts clean.
            try {
                shutdownEngine();
            } catch (...) {
                vek = nullptr;
                game = nullptr;
            }
        }
        std::filesystem::current_path(previousDirectory);
        if (host::IsWindow(window)) {
            host::DestroyWindow(window);
        }
        host::resetMessageQueue();
    }

    // The message loop of the entry, for a number of ticks; returns the WM_QUIT
    // code once the loop ends, -1 while it runs.
    int run(int ticks) {
        host::MSG message;
        for (int done = 0; done < ticks;) {
            if (host::PeekMessageW(&message, nullptr, 0, 0, host::PM_NOREMOVE) != host::FALSE) {
                if (host::GetMessageW(&message, nullptr, 0, 0) == host::FALSE) {
                    return static_cast<int>(message.wParam);
                }
                host::TranslateMessage(&message);
                host::DispatchMessageW(&message);
                continue;
            }
            if (!mainLoopTick(nullptr, window)) {
                host::PostMessageW(window, host::WM_CLOSE, 0, 0);
            }
            ++done;
        }
        return -1;
    }

    // Closing the window as the title bar's close does.
    int close() {
        host::PostMessageW(window, host::WM_CLOSE, 0, 0);
        return run(1000);
    }

    // Runs until loading is done and keeps the screen then on top open (it
    // would close after its time, and with it the program), so that a test
    // of the shell can take its time.
    void loadAndStayOnTopScreen() {
        for (int i = 0; i < 600 && (vek == nullptr || !vek->loadingFinished); ++i) {
            run(1);
        }
        ASSERT_NE(game, nullptr);
        ASSERT_TRUE(vek->loadingFinished);
        auto* top = static_cast<Context*>(game->contextManager->lastChild);
        top->duration = 0.0;
        top->bCloseOnAnyInput = 0;
    }

    // Runs from the window's first showing until the main menu is the active
    // top screen, noting whether the loading screen and the maker's logo were
    // on top before it; the intro is skipped by the fire key once it plays.
    void runToMainMenu(bool& sawLoading, bool& sawLogo) {
        host::ShowWindow(window, host::SW_SHOWNORMAL);
        for (int i = 0; i < 4000; ++i) {
            ASSERT_EQ(run(1), -1);
            if (game == nullptr || game->contextManager->lastChild == nullptr) {
                continue;
            }
            auto* top = static_cast<Context*>(game->contextManager->lastChild);
            if (dynamic_cast<LoadingContext*>(top) != nullptr) {
                sawLoading = true;
            } else if (auto* menu = dynamic_cast<ContextMain*>(top)) {
                if (game->contextManager->pTop == menu && menu->pStartButton != nullptr) {
                    return;
                }
            } else if (dynamic_cast<IntroStoryContext*>(top) != nullptr) {
                if (game->contextManager->pTop == top) {
                    press({host::VK_SPACE});
                }
            } else if (top->duration == 3.5 && !sawLogo) {
                sawLogo = vek->loadingFinished;
            }
        }
        FAIL() << "the main menu never came on top";
    }
    // Holds the keys for one tick, then lets go for one.
    void press(std::initializer_list<std::uint8_t> keys) {
        for (const std::uint8_t key : keys) {
            devices.setVirtualKey(key, true);
        }
        run(1);
        for (const std::uint8_t key : keys) {
            devices.setVirtualKey(key, false);
        }
        run(1);
    }

    logtest::TempDataHome home;
    std::filesystem::path previousDirectory;
    host::HWND window = nullptr;
    inputtest::ScriptedDevices devices;
};

TEST_F(EndToEndTest, RunsThroughFocusAndDeviceLossAndShutsDownCleanly) {
    host::ShowWindow(window, host::SW_SHOWNORMAL);
    ASSERT_TRUE(windowHasFocus) << "showing the window activates it on any display";
    loadAndStayOnTopScreen();
    run(150);
    ASSERT_NE(vek, nullptr);
    EXPECT_EQ(vek->presentationLevel, 3);
    const std::int32_t framesBefore = vek->frameNumber;
    EXPECT_GT(framesBefore, 100);

    host::SendMessageW(window, host::WM_ACTIVATE, host::MAKEWPARAM(host::WA_INACTIVE, 0), 0);
    run(100);
    EXPECT_EQ(vek->presentationLevel, 2);
    EXPECT_GT(vek->frameNumber, framesBefore + 50) << "inactive frames still run while the clock ticks when paused";

    host::SendMessageW(window, host::WM_ACTIVATE, host::MAKEWPARAM(host::WA_ACTIVE, 0), 0);
    run(50);
    EXPECT_EQ(vek->presentationLevel, 3);

    // The device is lost: the frame drops to level 1 and climbs back.
    if (vek->graphics != nullptr && vek->graphics->dx_swapChain) {
        vek->graphics->dx_swapChain->failNextPresents(host::DXGI_ERROR_DEVICE_REMOVED, 1);
    } else {
        vek->applyPresentation(1);
    }
    run(100);
    EXPECT_EQ(vek->presentationLevel, 3);

    EXPECT_EQ(close(), 0);
    EXPECT_EQ(vek, nullptr);
    EXPECT_EQ(game, nullptr);
    EXPECT_FALSE(host::IsWindow(window));

    const auto lines = logtest::readLines(home.dataFolder() + "VN1.log");
    e2e::expectInOrder(lines, {"Version: Vek++11.DX11_1 WIN build ", "??" "?(): Operating system version: ",
                               "??" "?(): Memory information:", "??" "?(): Starting...", "HQ2X: 2 2 2",
                               "??" "?(): Change request from 1 to 3", "??" "?(): Changing mode from 1 to 2.",
                               "??" "?(): Changing mode from 2 to 3.", "??" "?(): Mode change to 3 complete.",
                               "??" "?(): Starting console...", "??" "?(): Started.", "??" "?(): Entering game loop.",
                               "??" "?(): Window focus gained.",
                               "??" "?(): Window focus lost.", "??" "?(): Change request from 3 to 2",
                               "??" "?(): Window focus gained.", "??" "?(): Change request from 2 to 3",
                               "??" "?(): Changing mode from 2 to 1.", "??" "?(): Changing mode from 1 to 2.",
                               "??" "?(): Mode change to 3 complete.", "??" "?(): VEK shutting down...",
                               "??" "?(): Change request from 3 to 1", "??" "?(): Initiating shutdown...",
                               "??" "?(): Stopping all threads...", "??" "?(): Deleting multithreaded objects...",
                               "??" "?(): Rendered ", "??" "?(): 0a...", "??" "?(): 0b...", "??" "?(): 1...", "??" "?(): 2...",
                               "??" "?(): 3...", "??" "?(): 4...", "??" "?(): 5...", "??" "?(): 6...", "??" "?(): 7...",
                               "??" "?(): 8...", "??" "?(): 9...", "??" "?(): 10...", "??" "?(): 11...", "??" "?(): 12...",
                               "??" "?(): 13...", "??" "?(): 14...", "??" "?(): 15...", "??" "?(): Done. Clean exit.",
                               "End of log."});
    EXPECT_EQ(e2e::findLine(lines, "Forced exit."), -1);

    const std::string settings = logtest::readFile(home.dataFolder() + "VN1.cfg");
    for (const char* line : {"[Vek]\r\n", "warning=Do NOT modify this file unless you are explicitly instructed to do so!\r\n",
                             "languageCode=en\r\n", "bTickWhilePaused=Yes\r\n", "loadMode=1\r\n"}) {
        EXPECT_NE(settings.find(line), std::string::npos) << line;
    }
}

// A work item that fails on the worker thread; the error reaches the main
// thread in the next frame as an engine error.
class FailingWork : public WorkItem {
public:
    void execute() override { throw std::runtime_error("Compression failed on purpose."); }
};

TEST_F(EndToEndTest, AnEngineErrorInATickLeavesTheCrashFilesOfTheForcedExit) {
    std::vector<std::string> boxes;
    const auto previousObserver = host::setMessageBoxObserver([&boxes](const host::MessageBoxRecord& box) {
        boxes.push_back(box.text);
        return host::IDOK;
    });
    host::ShowWindow(window, host::SW_SHOWNORMAL);
    run(5);
    ASSERT_NE(vek, nullptr);
    vek->errorManager->text = U"A worker failed.";
    vek->workQueue->addItem(new FailingWork);
    EXPECT_THROW(
        {
            for (int i = 0; i < 2000; ++i) {
                run(1);
            }
        },
        VekException);
    host::setMessageBoxObserver(previousObserver);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Compression failed on purpose."), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("The crash files (crash.VN1.*) are written to " + home.dataFolder()), std::string::npos)
        << boxes[0];
    EXPECT_TRUE(vek->shutdownInProgress.load());
    EXPECT_EQ(logtest::readFile(home.dataFolder() + "crash.VN1.special"), "A worker failed.\r\n");
    const auto copy = logtest::readLines(home.dataFolder() + "crash.VN1.log");
    ASSERT_FALSE(copy.empty());
    EXPECT_NE(copy.back().find("Forced exit."), std::string::npos) << copy.back();
    const std::string screenshot = logtest::readFile(home.dataFolder() + "crash.VN1.jpg");
    ASSERT_GE(screenshot.size(), 4u);
    EXPECT_EQ(static_cast<unsigned char>(screenshot[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(screenshot[1]), 0xD8) << "a JPEG image";

    // The program would end here; the test takes the engine down as far as it goes.
    try {
        vek->beginShutdown(); // the worker's error is raised once more when it is joined
    } catch (const VekException&) {
    }
    delete game;
    game = nullptr;
    vek->finalShutdown();
    delete vek;
    vek = nullptr;
}

TEST_F(EndToEndTest, AnEngineErrorDuringShutDownIsShownAsAStandardExceptionWithoutAForcedExit) {
    std::vector<std::string> boxes;
    const auto previousObserver = host::setMessageBoxObserver([&boxes](const host::MessageBoxRecord& box) {
        boxes.push_back(box.text);
        return host::IDOK;
    });
    host::ShowWindow(window, host::SW_SHOWNORMAL);
    run(5);
    ASSERT_NE(vek, nullptr);
    VThreadWorkQueue* worker = vek->workQueue;
    worker->addItem(new FailingWork);
    // No tick runs meanwhile, so the worker's error is first met when the
    // shut-down joins the threads.
    for (int i = 0; i < 2000 && worker->state.load() != VThread::kFinished; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(worker->state.load(), VThread::kFinished);
    EXPECT_THROW(shutdownEngine(), VekException);
    host::setMessageBoxObserver(previousObserver);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Uncaught std::exception: Unknown exception");
    ASSERT_NE(vek, nullptr);
    EXPECT_FALSE(vek->shutdownInProgress.load()) << "no forced exit on this path";

    delete game;
    game = nullptr;
    vek->finalShutdown();
    delete vek;
    vek = nullptr;
    EXPECT_EQ(e2e::findLine(logtest::readLines(home.dataFolder() + "VN1.log"), "Forced exit."), -1);
    EXPECT_FALSE(std::filesystem::exists(home.dataFolder() + "crash.VN1.special"));
}

TEST_F(EndToEndTest, ClosingBeforeTheFirstFocusedTickStartsNoEngine) {
    run(3); // no focus yet: the loop only waits
    EXPECT_EQ(vek, nullptr);
    EXPECT_EQ(close(), 0);
    EXPECT_EQ(vek, nullptr);
    EXPECT_FALSE(std::filesystem::exists(home.dataFolder() + "VN1.log"));
}

} // namespace

namespace {

TEST_F(EndToEndTest, TheExitAddressIsOpenedAfterShutDownAsOneArgumentNeverThroughAShell) {
    const e2e::StandInOpener opener(home.root);

    host::ShowWindow(window, host::SW_SHOWNORMAL);
    loadAndStayOnTopScreen();
    const std::string address = "https://www.halvorn.example/a b;touch pwned";
    game->exitUrl = fromUtf8(address, true);
    EXPECT_EQ(close(), 0);
    EXPECT_EQ(vek, nullptr);
    EXPECT_EQ(opener.recorded(), "1|" + address);
    // A shell would have run the rest in the program's working folder.
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(home.root) / "pwned"));
}

// Pixels brighter than dark grey inside a box around the picture's centre.
int litPixelsNearCentre(const MemoryImageFile& frame, int halfWidth, int halfHeight) {
    int lit = 0;
    for (int y = frame.height / 2 - halfHeight; y < frame.height / 2 + halfHeight; ++y) {
        for (int x = frame.width / 2 - halfWidth; x < frame.width / 2 + halfWidth; ++x) {
            const std::uint32_t p = frame.row(y)[x];
            lit += ((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF)) > 150 ? 1 : 0;
        }
    }
    return lit;
}

std::uint64_t storedInstallId() {
    RecordBytes record(PlayerProfile::kRecordSize);
    if (!loadWithBackup(getDataFolder(), profileFileName(), profileSealText(), record.data(),
                        PlayerProfile::kRecordSize, false)) {
        return 0;
    }
    return record.getU64(40);
}

TEST_F(EndToEndTest, LoadsBehindItsBarShowsTheMakersLogoThenEndsAndKeepsTheProfileAcrossRuns) {
    // Loading everything at once (load mode 0) spreads the steps over more
    // frames, so the bar is seen part-filled.
    std::filesystem::create_directories(home.dataFolder());
    std::ofstream(home.dataFolder() + "VN1.cfg", std::ios::binary) << "[Vek]\r\nloadMode=0\r\n";
    std::uint64_t firstInstallId = 0;
    for (int runNumber = 1; runNumber <= 2; ++runNumber) {
        if (runNumber == 2) {
            window = createMainWindow(nullptr);
            windowHasFocus = false;
            firstActivation = true;
        }
        host::ShowWindow(window, host::SW_SHOWNORMAL);
        std::unique_ptr<MemoryImageFile> loadingFrame;
        while (vek == nullptr || !vek->loadingFinished) {
            ASSERT_EQ(run(1), -1);
            auto* loading = game != nullptr ? dynamic_cast<LoadingContext*>(game->contextManager->firstChild) : nullptr;
            if (loading != nullptr && loading->stepsDone > 0 && loading->stepsDone < LoadingContext::kStepCount) {
                loadingFrame.reset(vek->graphics->captureBackBuffer());
            }
        }
        ASSERT_NE(loadingFrame, nullptr) << "a frame showed the bar before the last step";
        auto* logo = static_cast<Context*>(game->contextManager->lastChild);
        while (logo->time < 1.0) {
            ASSERT_EQ(run(1), -1);
        }
        std::unique_ptr<MemoryImageFile> logoFrame(vek->graphics->captureBackBuffer());
        ASSERT_NE(logoFrame, nullptr);
        if (runNumber == 1) {
            // Into the build folder, where a reviewer finds them.
            EXPECT_TRUE(pngtest::writePng((std::filesystem::path(VEK_TEST_BUILD_DIR) / "e2e-loading-bar.png").string(), *loadingFrame));
            EXPECT_TRUE(pngtest::writePng((std::filesystem::path(VEK_TEST_BUILD_DIR) / "e2e-makers-logo.png").string(), *logoFrame));
            EXPECT_GT(litPixelsNearCentre(*loadingFrame, 150, 20), 100) << "the bar's frame";
            EXPECT_GT(litPixelsNearCentre(*logoFrame, 120, 60), 1000) << "the maker's mark";
        }
        // The logo closes after its time, the intro beneath it is cut short
        // and the main menu comes on top; closing the window then ends the
        // program.
        for (int i = 0; i < 2000 && dynamic_cast<ContextMain*>(game->contextManager->lastChild) == nullptr; ++i) {
            if (auto* intro = dynamic_cast<IntroStoryContext*>(game->contextManager->lastChild)) {
                intro->bFinished = 1;
            }
            ASSERT_EQ(run(1), -1);
        }
        ASSERT_NE(dynamic_cast<ContextMain*>(game->contextManager->lastChild), nullptr);
        EXPECT_EQ(close(), 0);
        EXPECT_EQ(vek, nullptr);
        EXPECT_EQ(game, nullptr);

        const auto lines = logtest::readLines(home.dataFolder() + "VN1.log");
        e2e::expectInOrder(lines, {"??" "?(): Loading resources...", "??" "?(): Entering game loop.",
                                   "??" "?(): Global initialization complete at t=", "??" "?(): VEK shutting down...",
                                   "??" "?(): Done. Clean exit."});
        EXPECT_TRUE(std::filesystem::exists(home.dataFolder() + "VN1.pro"));
        const std::uint64_t installId = storedInstallId();
        EXPECT_NE(installId, 0u);
        if (runNumber == 1) {
            firstInstallId = installId;
        } else {
            EXPECT_EQ(installId, firstInstallId) << "a second run keeps the installation's identifier";
        }
    }
}

// Installs the scripted keyboard (and, when given, a screen of the test's own)
// for one test and takes them away at its end.
class DevicesInstalled {
public:
    explicit DevicesInstalled(inputtest::ScriptedDevices& devices, GraphicsWindow* screen = nullptr) {
        host::setInputDevices(&devices);
        if (screen != nullptr) {
            GraphicsWindow::install(screen);
        }
    }
    ~DevicesInstalled() {
        host::setInputDevices(nullptr);
        GraphicsWindow::install(nullptr);
    }
    DevicesInstalled(const DevicesInstalled&) = delete;
    DevicesInstalled& operator=(const DevicesInstalled&) = delete;
};

int litPixels(const MemoryImageFile& frame, int x0, int y0, int x1, int y1) {
    int lit = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::uint32_t p = frame.row(y)[x];
            lit += ((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF)) > 150 ? 1 : 0;
        }
    }
    return lit;
}

TEST_F(EndToEndTest, GoesThroughTheLogoToTheMainMenuAndEndsWhenBackIsAnsweredYes) {
    // A 1280 x 720 screen with the game borderless over it, stretched.
    platformtest::ScriptedWindow screen;
    screen.desktop = IntRect(0, 0, 1280, 720);
    screen.work = screen.desktop;
    screen.monitorList = {GraphicsWindow::Monitor{screen.desktop, true, true}};
    const DevicesInstalled installed(devices, &screen);
    std::filesystem::create_directories(home.dataFolder());
    std::ofstream(home.dataFolder() + "VN1.cfg", std::ios::binary)
        << "[VekGraphics]\r\npresentation_desired.screenMode=1\r\npresentation_desired.borderless_qualityA=1\r\n";

    bool sawLoading = false;
    bool sawLogo = false;
    runToMainMenu(sawLoading, sawLogo);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(sawLoading);
    EXPECT_TRUE(sawLogo);
    // The game logo has flashed in.
    for (int i = 0; i < 400; ++i) {
        ASSERT_EQ(run(1), -1);
    }
    std::unique_ptr<MemoryImageFile> frame(vek->graphics->captureBackBuffer());
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(pngtest::writePng("e2e-main-menu.png", *frame));
    ASSERT_EQ(frame->width, 1280);
    ASSERT_EQ(frame->height, 720);
    EXPECT_GT(litPixels(*frame, 320, 600, 960, 720), 15000) << "the three large buttons along the bottom";
    EXPECT_GT(litPixels(*frame, 380, 250, 900, 400), 20000) << "the game logo";

    // Back asks; the first answer (yes) under key navigation ends the program.
    press({host::VK_RIGHT});
    press({static_cast<std::uint8_t>(host::VK_ESCAPE)});
    ASSERT_NE(vek, nullptr);
    EXPECT_NE(dynamic_cast<ConfirmDialog*>(game->contextManager->lastChild), nullptr);
    run(1);
    devices.setVirtualKey(static_cast<std::uint8_t>(host::VK_RETURN), true);
    run(1);
    devices.setVirtualKey(static_cast<std::uint8_t>(host::VK_RETURN), false);
    EXPECT_EQ(run(100), 0);
    EXPECT_EQ(vek, nullptr);
    const auto lines = logtest::readLines(home.dataFolder() + "VN1.log");
    e2e::expectInOrder(lines, {"??" "?(): Global initialization complete at t=", "??" "?(): Saving.",
                               "??" "?(): VEK shutting down...", "??" "?(): Done. Clean exit."});
    EXPECT_EQ(e2e::findLine(lines, "Uncaught"), -1);
}

TEST_F(EndToEndTest, CtrlAltXOnTheMainMenuStopsTheProgramWithTheCrashFiles) {
    const DevicesInstalled installed(devices);
    std::vector<std::string> boxes;
    const auto previousObserver = host::setMessageBoxObserver([&boxes](const host::MessageBoxRecord& box) {
        boxes.push_back(box.text);
        return host::IDOK;
    });
    bool sawLoading = false;
    bool sawLogo = false;
    runToMainMenu(sawLoading, sawLogo);
    ASSERT_FALSE(HasFatalFailure());
    for (const std::uint8_t key : {host::VK_LCONTROL, host::VK_LMENU, std::uint8_t(0x58)}) {
        devices.setVirtualKey(key, true);
    }
    EXPECT_THROW(run(1), VekException);
    host::setMessageBoxObserver(previousObserver);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Crash requested."), std::string::npos) << boxes[0];
    const auto copy = logtest::readLines(home.dataFolder() + "crash.VN1.log");
    EXPECT_GE(e2e::findLine(copy, "Error: `Crash requested.` Function: `???` File: `ContextMain` Line: `309`"), 0);
    ASSERT_FALSE(copy.empty());
    EXPECT_NE(copy.back().find("Forced exit."), std::string::npos) << copy.back();
    EXPECT_GE(logtest::readFile(home.dataFolder() + "crash.VN1.jpg").size(), 4u);

    // The program would end here; the test takes the engine down.
    vek->beginShutdown();
    delete game;
    game = nullptr;
    vek->finalShutdown();
    delete vek;
    vek = nullptr;
}

// The high-score rows as the profile file holds them: name and score.
std::vector<std::pair<std::string, std::int32_t>> storedHighScores() {
    RecordBytes record(PlayerProfile::kRecordSize);
    std::vector<std::pair<std::string, std::int32_t>> rows;
    if (!loadWithBackup(getDataFolder(), profileFileName(), profileSealText(), record.data(),
                        PlayerProfile::kRecordSize, false)) {
        return rows;
    }
    constexpr std::size_t kFirstRow = 56;
    for (std::size_t i = 0; i < PlayerProfile::kHighScoreRows; ++i) {
        const std::size_t at = kFirstRow + i * HighScoreEntry::kRecordSize;
        std::uint8_t name[256] = {};
        record.getBytes(at, name, sizeof name);
        rows.emplace_back(reinterpret_cast<const char*>(name), record.getI32(at + 256));
    }
    return rows;
}

TEST_F(EndToEndTest, AWholeClassicGameFromTheMainMenuToANameInTheTable) {
    const DevicesInstalled installed(devices);
    bool sawLoading = false;
    bool sawLogo = false;
    runToMainMenu(sawLoading, sawLogo);
    ASSERT_FALSE(HasFatalFailure());
    auto* menu = dynamic_cast<ContextMain*>(game->contextManager->lastChild);
    ASSERT_NE(menu, nullptr);
    game->profile.allowCheats = 1;
    // A table that a few hits can beat.
    for (std::int32_t i = 0; i < PlayerProfile::kHighScoreRows; ++i) {
        game->profile.highScores[i].score = 50 - 10 * i;
    }
    game->applySettings();
    const double menuPeriod = vek->timer.interval;

    // Under key navigation the pointer goes from item to item; the start
    // button is the left one of the three large buttons along the bottom.
    const auto onStart = [&] { return vek->pointerFocus->hovered.get() == menu->pStartButton; };
    press({host::VK_RIGHT});
    for (int step = 0; step < 8 && !onStart(); ++step) {
        press({step % 2 == 0 ? host::VK_DOWN : host::VK_LEFT});
    }
    ASSERT_TRUE(onStart());
    press({host::VK_RETURN});
    run(2);
    auto* screen = dynamic_cast<ContextClassicGame*>(game->contextManager->lastChild);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(game->contextManager->pTop, screen);
    EXPECT_DOUBLE_EQ(vek->timer.interval, 0.038);
    EXPECT_EQ(vek->input->mouseCaptured, game->profile.mouseCapture);
    GameController* controller = game->gameController;
    ASSERT_NE(controller, nullptr);
    run(20);
    EXPECT_EQ(controller->state, GameController::kTitle);
    std::unique_ptr<MemoryImageFile> title(vek->graphics->captureBackBuffer());
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(pngtest::writePng("e2e-classic-title.png", *title));
    EXPECT_GT(litPixels(*title, 0, 0, title->width, title->height / 4), 500) << "the logo";

    // Game 1: fire joins; the cheat skips two waves; every fighter is lost.
    const auto runUntil = [&](auto done, int limit) {
        for (int i = 0; i < limit && !done(); ++i) {
            ASSERT_EQ(run(1), -1);
        }
        ASSERT_TRUE(done());
    };
    press({host::VK_SPACE});
    ASSERT_NE(controller->players[0], nullptr);
    EXPECT_EQ(controller->state, GameController::kPlay);
    for (int wave = 1; wave <= 3; ++wave) {
        runUntil([&] { return controller->waveController->state == WaveController::kWaveInProgress &&
                              controller->waveController->waveCount == wave; }, 200);
        if (wave < 3) {
            press({static_cast<std::uint8_t>(host::VK_F1 + 5)});  // F6
        }
    }
    EXPECT_EQ(controller->cheated, 1);
    EXPECT_EQ(controller->waveController->stage, 2);
    for (int life = 0; life < 3; ++life) {
        controller->players[0]->die();
    }
    runUntil([&] { return controller->state == GameController::kTitle; }, 300);
    EXPECT_EQ(controller->editorLayer.childCount, 0) << "a cheated game enters no score";

    // Game 2, played honestly: the keys steer, a few volleys hit the
    // formation, then the fighters are lost and the name entry opens.
    press({host::VK_SPACE});
    ASSERT_NE(controller->players[0], nullptr);
    press({host::VK_LEFT});
    runUntil([&] { return controller->waveController->state == WaveController::kWaveInProgress; }, 200);
    // Eggs may take the fighters first; the score is kept either way.
    const auto score = [&] {
        Player* player = controller->players[0];
        return player != nullptr ? player->score : controller->finalScore[0];
    };
    for (int volley = 0; volley < 60 && score() == 0 && controller->players[0] != nullptr; ++volley) {
        press({host::VK_SPACE});
        run(4);
    }
    EXPECT_GT(score(), 0);
    std::unique_ptr<MemoryImageFile> play(vek->graphics->captureBackBuffer());
    EXPECT_TRUE(pngtest::writePng("e2e-classic-play.png", *play));
    EXPECT_GT(controller->waveController->childCount, 0) << "the formation";
    while (controller->players[0] != nullptr && controller->players[0]->lives > 0) {
        controller->players[0]->die();
    }
    run(1);
    const std::int32_t finalScore = controller->finalScore[0];
    runUntil([&] { return controller->state == GameController::kHighScoreEntry; }, 300);
    ASSERT_EQ(controller->editorLayer.childCount, 1);
    auto* editor = static_cast<HighScoreEditor*>(controller->editorLayer.firstChild);
    EXPECT_EQ(editor->mouseEditing, 0);
    // "v" (row 3, column 3), "e", "k", then "end".
    press({host::VK_UP});
    press({host::VK_UP});
    press({host::VK_RIGHT});
    press({host::VK_RIGHT});
    press({host::VK_RIGHT});
    press({host::VK_SPACE});
    press({host::VK_UP});
    press({host::VK_UP});
    press({host::VK_UP});
    press({host::VK_RIGHT});
    press({host::VK_SPACE});
    press({host::VK_DOWN});
    press({host::VK_SPACE});
    EXPECT_EQ(editor->name, U"vek");
    std::unique_ptr<MemoryImageFile> entry(vek->graphics->captureBackBuffer());
    EXPECT_TRUE(pngtest::writePng("e2e-classic-name-entry.png", *entry));
    // Down to the last row, where the cursor lands on "end".
    press({host::VK_DOWN});
    press({host::VK_DOWN});
    press({host::VK_DOWN});
    press({host::VK_SPACE});
    runUntil([&] { return controller->state == GameController::kTitle; }, 10);

    const auto rows = storedHighScores();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].first, "vek");
    EXPECT_EQ(rows[0].second, finalScore);

    // Escape on the title leaves the game; the menu's timing and pointer return.
    press({static_cast<std::uint8_t>(host::VK_ESCAPE)});
    run(2);
    EXPECT_EQ(dynamic_cast<ContextMain*>(game->contextManager->lastChild), menu);
    EXPECT_EQ(game->gameController, nullptr);
    EXPECT_EQ(game->messenger, nullptr);
    EXPECT_DOUBLE_EQ(vek->timer.interval, menuPeriod);
    EXPECT_EQ(vek->input->mouseCaptured, 0);

    // A new visit starts at the title; closing the window during it ends the
    // program cleanly.
    ASSERT_TRUE(onStart()) << "the pointer is back on the start button";
    press({host::VK_RETURN});
    run(2);
    ASSERT_NE(game->gameController, nullptr);
    EXPECT_EQ(game->gameController->state, GameController::kTitle);
    EXPECT_EQ(close(), 0);
    EXPECT_EQ(vek, nullptr);
    const auto lines = logtest::readLines(home.dataFolder() + "VN1.log");
    EXPECT_EQ(e2e::findLine(lines, "Uncaught"), -1);
    EXPECT_GE(e2e::findLine(lines, "Done. Clean exit."), 0);
}

} // namespace
