#pragma once

// Whether a child process has put its own handler on a signal yet. A program that is sent SIGTERM
// before its main function has taken the signal dies of it, and under the sanitizers on a busy
// machine getting that far can take longer than any fixed wait.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <thread>

// Reads the caught-signal mask of /proc/<pid>/status until it holds signalNumber, for at most
// `limit`; false when the child never took it (or the system does not tell).
inline bool waitUntilCatching(pid_t pid, int signalNumber, std::chrono::seconds limit = std::chrono::seconds(30)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const std::uint64_t bit = std::uint64_t(1) << (signalNumber - 1);
    do {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("SigCgt:", 0) == 0 && (std::stoull(line.substr(7), nullptr, 16) & bit) != 0)
                return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}
