#pragma once
// The last line of defence: when a fault of the processor (a signal) or an
// exception that nothing handles (std::terminate) ends the program, the crash
// filter writes a report of its own ("crash.VN1.mdmp": signal, address,
// thread, where an engine error was raised and a backtrace) into the data
// folder and copies the log next to it ("crash.VN1.log"), then ends the
// process without a core dump.
//
// The filter may run inside a signal handler, with any lock of the program
// held by the failed thread, the logger's included. So it uses only
// async-signal-safe calls on paths prepared in advance, takes no lock it could
// wait on, and copies the log file as it stands on disk (the logger writes
// every line through to the file).

#include <cstdint>

#include "engine/core/VString.h"

// What the filter knows of the failure (it stands for the exception record).
struct CrashRecord {
    int signalNumber = 0;  // 0 for an exception that nothing handled
    int signalCode = 0;    // the signal's si_code
    const void* faultAddress = nullptr;
    const char* reason = nullptr; // a NUL-terminated text, or null
};

// Installs the filter for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT (on an
// alternate stack, so a stack overflow is reported too) and as the terminate
// handler, and prepares the crash paths.
void installCrashHandlers();
// Works out the crash files' paths again (the data folder depends on the
// command line, which the program entry reads after installing the filter).
void prepareCrashFiles();

// The crash filter. Writes the report; when that worked and the engine's
// logger exists with its file open, copies the log to the crash log. Returns 1
// when the report was written (the caller then ends the process quietly),
// otherwise 0 (the system's default handling follows).
int writeCrashDump(const CrashRecord* record);

// The error box's text followed by where the crash files are written (or
// that none can be).
VString withCrashFilesNote(const VString& text);

// The "-crash" test switch: a deliberate fault of the processor, handled as
// any other; does not return.
[[noreturn]] void crashOnPurpose();
