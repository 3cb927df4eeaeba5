#include "engine/core/CrashHandler.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "engine/core/ErrorManager.h"
#include "engine/core/Format.h"
#include "engine/core/Logger.h"
#include "engine/core/PlatformUtils.h"
#include "engine/core/VFile.h"
#include "engine/core/Vek.h"
#include "engine/core/VekException.h"

namespace {

constexpr std::size_t kPathCapacity = 4096;

// Filled before any crash, read by the filter without allocating.
char dumpPath[kPathCapacity];
char logPath[kPathCapacity];
char crashLogPath[kPathCapacity];
char buildText[256];

// Where an engine error that ends the program was raised (its own record of
// the stack), copied out before the report is written.
void* raisedFrames[VekException::kMaxRaisedFrames];
int raisedFrameCount = 0;

void sayOnStderr(const char* first, const char* second) {
    for (const char* part : {first, second, "\n"}) {
        if (part != nullptr) {
            const ssize_t ignored = write(STDERR_FILENO, part, std::strlen(part));
            (void)ignored;
        }
    }
}

bool copyInto(char (&target)[kPathCapacity], const VString& text) {
    const std::string utf8 = toUtf8(text);
    if (utf8.size() + 1 > kPathCapacity) {
        target[0] = 0;
        return false;
    }
    std::memcpy(target, utf8.c_str(), utf8.size() + 1);
    return true;
}

// --- async-signal-safe writing ---

void writeAll(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, bytes, size);
        if (written <= 0) {
            return;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
}

void writeText(int fd, const char* text) {
    if (text != nullptr) {
        writeAll(fd, text, std::strlen(text));
    }
}

void writeNumber(int fd, std::uint64_t value, unsigned base) {
    char digits[32];
    int n = 0;
    do {
        const unsigned digit = static_cast<unsigned>(value % base);
        digits[n++] = static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10);
        value /= base;
    } while (value != 0 && n < 32);
    char out[34];
    int m = 0;
    if (base == 16) {
        out[m++] = '0';
        out[m++] = 'x';
    }
    while (n > 0) {
        out[m++] = digits[--n];
    }
    writeAll(fd, out, static_cast<std::size_t>(m));
}

void writeSigned(int fd, std::int64_t value) {
    if (value < 0) {
        writeText(fd, "-");
        writeNumber(fd, static_cast<std::uint64_t>(-(value + 1)) + 1, 10);
    } else {
        writeNumber(fd, static_cast<std::uint64_t>(value), 10);
    }
}

const char* signalName(int number) {
    switch (number) {
    case SIGSEGV:
        return "SIGSEGV (access violation)";
    case SIGBUS:
        return "SIGBUS (bus error)";
    case SIGFPE:
        return "SIGFPE (arithmetic fault)";
    case SIGILL:
        return "SIGILL (illegal instruction)";
    case SIGABRT:
        return "SIGABRT (abort)";
    default:
        return "unknown signal";
    }
}

void writeReport(int fd, const CrashRecord& record) {
    writeText(fd, "Crash report of VN1\r\n");
    writeText(fd, "Build: ");
    writeText(fd, buildText);
    writeText(fd, "\r\nProcess: ");
    writeSigned(fd, getpid());
    writeText(fd, "\r\nThread: ");
    writeSigned(fd, static_cast<std::int64_t>(syscall(SYS_gettid)));
    if (record.signalNumber != 0) {
        writeText(fd, "\r\nSignal: ");
        writeSigned(fd, record.signalNumber);
        writeText(fd, " ");
        writeText(fd, signalName(record.signalNumber));
        writeText(fd, "\r\nCode: ");
        writeSigned(fd, record.signalCode);
        writeText(fd, "\r\nAddress: ");
        writeNumber(fd, reinterpret_cast<std::uintptr_t>(record.faultAddress), 16);
    } else {
        writeText(fd, "\r\nSignal: none (unhandled exception)");
    }
    if (record.reason != nullptr) {
        writeText(fd, "\r\nReason: ");
        writeText(fd, record.reason);
    }
    // An engine error's own stack comes first: the filter's stack below only
    // shows where the program's top handler rethrew it.
    writeText(fd, "\r\n");
    if (raisedFrameCount > 0) {
        writeText(fd, "Raised at:\r\n");
        backtrace_symbols_fd(raisedFrames, raisedFrameCount, fd);
    }
    writeText(fd, "Backtrace:\r\n");
    void* frames[64];
    const int count = backtrace(frames, 64);
    backtrace_symbols_fd(frames, count, fd);
    writeText(fd, "End of report.\r\n");
}

// The log as it stands on disk over the crash log. The logger's lock is only
// tried: a fault inside the logger (or another thread writing) leaves it
// held, and the file holds every finished line anyway. A log the forced exit
// has already closed and copied is left alone.
void copyLogToCrashLog() {
    if (vek == nullptr || vek->logger == nullptr || logPath[0] == 0 || crashLogPath[0] == 0) {
        return;
    }
    Logger* logger = vek->logger;
    const bool locked = logger->mutex.try_lock();
    const bool fileOpen = logger->file != nullptr;
    if (locked) {
        logger->mutex.unlock();
    }
    if (!fileOpen) {
        return;
    }
    const int source = open(logPath, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (source < 0) {
        return;
    }
    // A link planted at the crash log's name is not written through.
    const int target = open(crashLogPath, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (target < 0) {
        sayOnStderr("Crash log not written: cannot create ", crashLogPath);
    } else {
        char buffer[4096];
        for (;;) {
            const ssize_t got = read(source, buffer, sizeof buffer);
            if (got <= 0) {
                break;
            }
            writeAll(target, buffer, static_cast<std::size_t>(got));
        }
        close(target);
    }
    close(source);
}

volatile sig_atomic_t crashHandled = 0;

// Ends the process after a written report, quietly; otherwise hands the
// signal to the system's default action.
void finish(int result, int signalNumber) {
    if (result == 1) {
        _exit(128 + signalNumber);
    }
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
}

void onSignal(int number, siginfo_t* info, void*) {
    if (crashHandled != 0) {
        // A fault while a crash is being written: no second report.
        finish(0, number);
        return;
    }
    crashHandled = 1;
    CrashRecord record;
    record.signalNumber = number;
    record.signalCode = info != nullptr ? info->si_code : 0;
    record.faultAddress = info != nullptr ? info->si_addr : nullptr;
    finish(writeCrashDump(&record), number);
}

char terminateReason[512];

void setTerminateReason(const char* prefix, const char* text) {
    std::size_t n = 0;
    for (const char* part : {prefix, text}) {
        for (; part != nullptr && *part != 0 && n + 1 < sizeof terminateReason; ++part) {
            terminateReason[n++] = *part;
        }
    }
    terminateReason[n] = 0;
}

// An exception nothing handled (the message loop rethrows engine errors after
// its own handling) or a call of std::terminate.
void onTerminate() {
    setTerminateReason("std::terminate without an exception", nullptr);
    if (std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const VekException& error) {
            static std::string message;
            message = toUtf8(error.message);
            raisedFrameCount = std::min(error.raisedFrameCount, VekException::kMaxRaisedFrames);
            std::copy(error.raisedFrames, error.raisedFrames + raisedFrameCount, raisedFrames);
            setTerminateReason("Unhandled engine error: ", message.c_str());
        } catch (const std::exception& error) {
            setTerminateReason("Unhandled exception: ", error.what());
        } catch (...) {
            setTerminateReason("Unhandled exception of unknown type", nullptr);
        }
    }
    crashHandled = 1;
    CrashRecord record;
    record.reason = terminateReason;
    const int result = writeCrashDump(&record);
    if (result == 1) {
        _exit(128 + SIGABRT);
    }
    signal(SIGABRT, SIG_DFL);
    std::abort();
}

std::uint8_t alternateStack[64 * 1024];

} // namespace

int writeCrashDump(const CrashRecord* record) {
    if (record == nullptr || dumpPath[0] == 0) {
        return 0;
    }
    // Signal-safe, and never through a link planted at the name.
    const int fd = open(dumpPath, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        sayOnStderr("Crash report not written: cannot create ", dumpPath);
        return 0;
    }
    writeReport(fd, *record);
    close(fd);
    copyLogToCrashLog();
    return 1;
}

void prepareCrashFiles() {
    const VString folder = getDataFolder();
    if (isInRefusedFolder(toUtf8(folder))) {
        // A folder that others could change gets no crash files.
        dumpPath[0] = logPath[0] = crashLogPath[0] = 0;
    } else {
        copyInto(dumpPath, folder + crashFileName(U"VN1") + U".mdmp");
        copyInto(logPath, folder + U"VN1" + U".log");
        copyInto(crashLogPath, crashLogFileName());
    }
    const std::string build = toUtf8(getBuildString());
    const std::size_t n = std::min(build.size(), sizeof buildText - 1);
    std::memcpy(buildText, build.data(), n);
    buildText[n] = 0;
}

void installCrashHandlers() {
    prepareCrashFiles();
    // The first backtrace loads the unwinder; done here, not in the handler.
    void* frames[4];
    backtrace(frames, 4);

    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_sigaction = &onSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int number : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
        sigaction(number, &action, nullptr);
    }
    crashHandled = 0;
    std::set_terminate(&onTerminate);
}

VString withCrashFilesNote(const VString& text) {
    const VString folder = getDataFolder();
    if (isInRefusedFolder(toUtf8(folder))) {
        return text + U"\n\nNo crash files can be written: the data folder cannot be used.";
    }
    return format(U"^\n\nThe crash files (crash.VN1.*) are written to ^", text, folder);
}

void crashOnPurpose() {
    raise(SIGSEGV);
    // Reached only when the signal is ignored or blocked.
    std::abort();
}
