#pragma once
// The engine's log: one UTF-8 file per run in the data folder, replaced on
// every start; each line is handed to the system at once, so a crash loses
// none. Lines of worker threads carry the thread's name; lines that arise
// before the logger exists, or where the logger's lock may already be held,
// go through the pending queue (low_level_log) and reach the file at the next
// flushPending.
//
// Line form (TAB between fields, CR LF at the end):
//   [thread]  2024-05-01 18.30.12.045  +16  text
// The "+milliseconds since the previous line" field is empty for the first line
// and for a line within the same millisecond as the one before.

#include <memory>
#include <mutex>
#include <stdexcept>

#include "engine/core/PlatformUtils.h"
#include "engine/core/VString.h"

class ClassInfo;
class VFile;

// The calling thread's name for log lines; worker threads point it at their
// name when they start. Null (the main thread) logs as "main".
extern thread_local const VString* threadLogName;

// Queues a copy of text for the logger. Callable from any thread, before the
// logger exists and while its lock is held; it never touches the file.
void low_level_log(const VString& text);

// For failures the player must hear of even when the log cannot take them (a
// save that failed, a file that is not written over): the text goes to the
// engine's log (queued when there is no logger yet) and, as one line, to stderr.
void reportToUser(const VString& text);

class Logger {
public:
    using WallClockSource = WallClock (*)();

    // Creates the log file (data folder + "VN1.log") and writes its header. A
    // file that cannot be created (a link planted at its name included: it is
    // not followed) leaves the logger running without one, said on stderr.
    // The clock source is for tests; the engine uses the system's wall clock.
    explicit Logger(WallClockSource clock = &getWallClock);
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;
    // Writes the queued lines and "End of log." and closes the file. Write
    // errors are swallowed here: a destructor must not throw.
    virtual ~Logger();

    static ClassInfo& staticClassInfo();
    virtual ClassInfo* classInfo() const;

    // Writes one line. Without a file the line is dropped. A file that cannot
    // be written (a full disk) keeps what reached it and is closed, with a
    // notice on stderr; the logger runs on without a file, as when it could
    // not be created: a log is no reason to end the game.
    void log(VString text);
    // Logs tmpl filled with a and b; the engine's lines use "^(): ^" with "???".
    void logFormat(const char32_t* tmpl, const char32_t* a, const VString& b);
    // Writes every queued low_level_log line, oldest first, as
    // "low_level_log: <line>". An empty queued line ends the call early.
    void flushPending();
    // flushPending, then the file's buffers go to the system.
    void flush();
    // For the crash paths: flushes and closes the file (later lines are dropped)
    // and copies it over the crash log. Nothing when no file is open.
    void copyToCrashLog();
    // True while the log file is open.
    bool hasFile();
    // For a copy of the program that ends because another run owns the data
    // folder: adds one line to that run's log (folder + "VN1.log"), which the
    // other run keeps open for appending. The file is not created when it is
    // missing and a link at its name is not followed. False when nothing was
    // written.
    static bool appendToLogOfAnotherRun(const VString& folder, const VString& text,
                                        WallClockSource clock = &getWallClock);

    VString path;
    std::unique_ptr<VFile> file;
    WallClock previousLineTime{0, 0};
    std::mutex mutex;

private:
    void writeHeader();
    // Called with the logger's lock held.
    void dropFailingFile(const std::runtime_error& failure);
    VString buildLine(const WallClock& now, const VString& text) const;

    WallClockSource clock;
};
