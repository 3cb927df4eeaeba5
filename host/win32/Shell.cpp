#include "host/win32/Shell.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <string>

extern char** environ;

namespace host {

std::intptr_t ShellExecuteW(HWND owner, const char* verb, const std::string& file, const char* parameters,
                            const char* directory, int showCommand) {
    if (file.empty() || file.find('\0') != std::string::npos) {
        return 0;
    }
    if (verb != nullptr && std::strcmp(verb, "open") != 0) {
        return 31; // no association for that verb
    }
    std::string program = "xdg-open";
    std::string argument = file;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        return 2;
    }
    // The opener hands the address on and ends; its exit is not waited for
    // beyond reaping it when it is already done.
    int status = 0;
    waitpid(child, &status, WNOHANG);
    return 42;
}

} // namespace host
