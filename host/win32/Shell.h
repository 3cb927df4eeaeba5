#pragma once
// Opening a document or web address with the desktop's handler.

#include <cstdint>
#include <string>

#include "host/win32/Window.h"

namespace host {

// Opens `file` (an address or path, UTF-8) with the desktop's opener
// (xdg-open, started directly with an argument vector, never through a shell,
// so the text cannot become a command). Only the "open" verb (or null) is
// offered. Returns a value above 32 on success, as the Windows call does; 2
// (file not found) when the opener cannot be started, 0 for an empty text.
std::intptr_t ShellExecuteW(HWND owner, const char* verb, const std::string& file, const char* parameters,
                            const char* directory, int showCommand);

} // namespace host
