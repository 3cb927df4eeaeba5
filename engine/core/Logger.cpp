#include "engine/core/Logger.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <exception>
#include <stdexcept>

#include "engine/core/ClassInfo.h"
#include "engine/core/ErrorManager.h"
#include "engine/core/Format.h"
#include "engine/core/VFile.h"
#include "engine/core/Vek.h"
#include "host/win32/AccountNames.h"
#include "host/win32/Win32Folders.h"

thread_local const VString* threadLogName = nullptr;

namespace {

// The pending queue lives in a function so that it exists for lines queued by
// static initialisers, before anything else of the engine has been built.
struct PendingQueue {
    std::mutex mutex;
    std::deque<VString> lines;
};

PendingQueue& pendingQueue() {
    static PendingQueue queue;
    return queue;
}

// Takes the oldest queued line; an empty text when the queue is empty.
VString takePendingLine() {
    PendingQueue& queue = pendingQueue();
    std::lock_guard<std::mutex> lock(queue.mutex);
    if (queue.lines.empty()) {
        return VString();
    }
    VString line = std::move(queue.lines.front());
    queue.lines.pop_front();
    return line;
}

constexpr std::uint32_t kComputerNameUnits = 16;
constexpr std::uint32_t kUserNameUnits = 257;

// A name query fills a buffer preset with a placeholder; the placeholder stays
// when the query fails, and the failure is queued for the header.
using NameQuery = host::BOOL (*)(std::string&, host::DWORD*, host::DWORD*);

VString queryName(NameQuery query, host::DWORD units, const char32_t* placeholder, const char32_t* failureTemplate) {
    std::string name;
    host::DWORD size = units;
    host::DWORD errorCode = 0;
    if (query(name, &size, &errorCode) == host::FALSE) {
        low_level_log(format(failureTemplate, HexArg(errorCode, 8)));
        return placeholder;
    }
    return fromUtf8(name, true);
}

// One line of the log: thread, UTC time with milliseconds, the milliseconds
// since the line before (left empty for the first, or when none passed), text.
VString logLine(const VString& threadName, const WallClock& now, std::int64_t delta, const VString& text) {
    const VString dateTime = formatUtcTime(now.seconds);
    const PaddedIntArg milliseconds(now.microseconds / 1000, 3);
    if (delta == 0) {
        return format(U"[^]\t^.^\t\t^", threadName, dateTime, milliseconds, text);
    }
    return format(U"[^]\t^.^\t+^\t^", threadName, dateTime, milliseconds, delta, text);
}

VString runningProgramPath() {
    std::string path;
    if (host::GetModuleFileNameW(nullptr, path) == 0) {
        return VString();
    }
    return fromUtf8(path, true);
}

} // namespace

void low_level_log(const VString& text) {
    PendingQueue& queue = pendingQueue();
    std::lock_guard<std::mutex> lock(queue.mutex);
    queue.lines.push_back(text);
}

void reportToUser(const VString& text) {
    std::string line;
    try {
        line = toUtf8(text);
    } catch (const std::exception&) {
        line = "(a text that cannot be shown)";
    }
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    Vek::log(text);
}

ClassInfo& Logger::staticClassInfo() {
    static ClassInfo record(classNameHash(U"Logger"), U"Logger", &record, sizeof(Logger), nullptr);
    return record;
}

ClassInfo* Logger::classInfo() const { return &staticClassInfo(); }

Logger::Logger(WallClockSource clockSource) : clock(clockSource) {
    path = getDataFolder() + U"VN1" + U".log";
    const VString computerName = queryName(&host::GetComputerNameW, kComputerNameUnits, U"<unknown_pc>",
                                           U"GetComputerName failed 0x^.");
    const VString userName =
        queryName(&host::GetUserNameW, kUserNameUnits, U"<unknown_user>", U"GetUserName failed 0x^.");
    file = std::make_unique<VFile>(VFile::kModeWrite, path);
    if (file->lastErrno != 0) {
        std::fprintf(stderr, "%s\n",
                     toUtf8(format(U"Log file '^' cannot be created (^); this run keeps no log.", path,
                                   VFile::errnoText(file->lastErrno)))
                         .c_str());
        file.reset();
    } else {
        // Appending: a copy of the program that ends because this run is going
        // adds its line at the end, and this run's next line goes after it
        // instead of over it.
        const int descriptor = fileno(file->stream);
        fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) | O_APPEND);
        static const unsigned char byteOrderMark[3] = {0xEF, 0xBB, 0xBF};
        try {
            file->write(byteOrderMark, sizeof byteOrderMark);
        } catch (const std::runtime_error& failure) {
            dropFailingFile(failure);
        }
    }
    log(format(U"Application: ^", getBuildString()));
    log(format(U"Executing ^->^->^", computerName, userName, runningProgramPath()));
    log(format(U"Current directory: ^", getCurrentDirectory()));
    for (const VString& argument : commandLineArguments) {
        log(format(U"Command-line parameter: {^}", argument));
    }
    log(format(U"Log file: ^", path));
    log(format(U"Log date: ^ UTC (timezone=^)", formatUtcTime(getCurrentTime()), getTimeZoneOffset()));
    flushPending();
}

Logger::~Logger() {
    try {
        flushPending();
        log(U"End of log.");
        std::lock_guard<std::mutex> lock(mutex);
        if (file) {
            file->flush();
        }
    } catch (const std::exception&) {
        // The program is ending and the file is failing: nothing is left to tell.
    }
    std::lock_guard<std::mutex> lock(mutex);
    file.reset();
}

VString Logger::buildLine(const WallClock& now, const VString& text) const {
    const std::int64_t delta = ((now.seconds - previousLineTime.seconds) * 1000000 +
                                (now.microseconds - previousLineTime.microseconds)) /
                               1000;
    const VString* name = threadLogName;
    const VString threadName = name != nullptr ? *name : VString(U"main");
    return logLine(threadName, now, previousLineTime.seconds <= 0 ? 0 : delta, text);
}

bool Logger::appendToLogOfAnotherRun(const VString& folder, const VString& text, WallClockSource clock) {
    const std::string nativePath = toUtf8(folder + U"VN1" + U".log");
    if (isInRefusedFolder(nativePath)) {
        return false;
    }
    // Never created here (the log is the other run's) and never through a link.
    const int descriptor = ::open(nativePath.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    const std::string line = toUtf8(logLine(U"main", clock(), 0, text)) + "\r\n";
    const bool written = ::write(descriptor, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    return ::close(descriptor) == 0 && written;
}

void Logger::log(VString text) {
    std::lock_guard<std::mutex> lock(mutex);
    if (!file) {
        return;
    }
    const WallClock now = clock();
    try {
        file->writeLine(buildLine(now, text));
        file->flush();
    } catch (const std::runtime_error& failure) {
        dropFailingFile(failure);
        return;
    }
    previousLineTime = now;
}

void Logger::dropFailingFile(const std::runtime_error& failure) {
    // The lines that reached the file stay there; the file is closed without
    // another report (it is already bad), and the game plays on without a log.
    std::fprintf(stderr, "%s\n", toUtf8(format(U"Log file '^' could not be written (^); later lines are dropped.",
                                               path, fromUtf8(failure.what(), true)))
                                     .c_str());
    file.reset();
}

void Logger::logFormat(const char32_t* tmpl, const char32_t* a, const VString& b) { log(format(tmpl, a, b)); }

void Logger::flushPending() {
    // One line at a time: the queue's lock is released before the logger's is
    // taken, so the two locks are never held together.
    for (;;) {
        VString line = takePendingLine();
        if (line.empty()) {
            return;
        }
        log(format(U"low_level_log: ^", line));
    }
}

void Logger::flush() {
    flushPending();
    std::lock_guard<std::mutex> lock(mutex);
    if (!file) {
        return;
    }
    try {
        file->flush();
    } catch (const std::runtime_error& failure) {
        dropFailingFile(failure);
    }
}

void Logger::copyToCrashLog() {
    if (!hasFile()) {
        return;
    }
    flush();
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!file) {
            return;
        }
        file.reset();
    }
    copyFile(path, crashLogFileName());
}

bool Logger::hasFile() {
    std::lock_guard<std::mutex> lock(mutex);
    return file != nullptr;
}
