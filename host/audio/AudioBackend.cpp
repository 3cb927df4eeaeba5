/*
 * Prints the sound-off notice on standard error, tagged with the program's short name, and flushes
 * it immediately.
 */
#include "host/audio/AudioBackend.h"

#include <cerrno>
#include <cstdio>

namespace host {

void announceSoundOff(const std::string& reason) {
    std::fprintf(stderr, "%s: sound is off: no sound device could be opened (%s)\n", program_invocation_short_name,
                 reason.c_str());
    std::fflush(stderr);
}

}  // namespace host
