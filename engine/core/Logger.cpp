#include "engine/core/Logger.h"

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
    const VString dateTime = formatUtcTime(now.seconds);
    const PaddedIntArg milliseconds(now.microseconds / 1000, 3);
    if (previousLineTime.seconds <= 0 || delta == 0) {
        return format(U"[^]\t^.^\t\t^", threadName, dateTime, milliseconds, text);
    }
    return format(U"[^]\t^.^\t+^\t^", threadName, dateTime, milliseconds, delta, text);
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
