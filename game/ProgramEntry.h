#pragma once
// The outermost shell of tarnwick: the process entry, the one window with
// its window procedure, and the message loop, which ticks the engine once
// each time the queue is empty. The engine and the game object are created on
// the first tick that finds the window focused, and torn down when the window
// closes. Everything here runs on the main thread.

#include <cstdint>

#include "engine/core/VString.h"
#include "game/GameBase.h"
#include "host/win32/Window.h"

// Hybrid-graphics drivers read these to run the program on the discrete GPU.
extern "C" {
extern const std::uint32_t NvOptimusEnablement;
extern const std::uint32_t AmdPowerXpressRequestHighPerformance;
}

// Kept by the activation messages; the engine starts only with it set.
extern bool windowHasFocus;
// The first WM_ACTIVATE counts as gaining focus even when it reports the window minimised.
extern bool firstActivation;
// The last UTF-16 high surrogate typed, waiting for its low half (0: none).
extern std::uint32_t pendingHighSurrogate;
// The file name of the program's own executable (the single-instance test).
extern VString programFileName;

// The window class name and title.
inline constexpr const char* kWindowClassName = "Vornak 1.WindowClass";
inline constexpr const char* kWindowTitle = "Vornak 1";

// The process entry: 0 when another copy runs, 1 when the processor, the
// component library or the window fail, else the exit code of WM_QUIT.
// argv[0] is the program's own path.
int wWinMain(host::HINSTANCE instance, host::HINSTANCE previousInstance, int argc, char** argv, int showCommand);

host::LRESULT windowProc(host::HWND window, host::UINT message, host::WPARAM wParam, host::LPARAM lParam);

// One idle iteration of the message loop; false asks the loop to close the window.
bool mainLoopTick(host::HINSTANCE instance, host::HWND window);

// The orderly shut-down of game and engine; nothing when no engine exists.
void shutdownEngine();

// The process id of another running copy of an executable of this file name
// (ignoring case), or 0 when there is none or no snapshot can be taken.
host::DWORD otherInstanceProcessId(const VString& fileName);
// CPUID reports SSE and SSE2.
bool processorHasSse2();
// The window class and window of the program; null when creation fails.
host::HWND createMainWindow(host::HINSTANCE instance);
