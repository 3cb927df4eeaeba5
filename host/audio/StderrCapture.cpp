/*
 * Points descriptor 2 at a memory file and later back again, returning the text collected in
 * between. A non-negative saved_ marks a capture in progress: after a failed constructor or an
 * earlier finish() it is -1, and finish() then returns an empty string.
 */
#include "host/audio/StderrCapture.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>

namespace host {

StderrCapture::StderrCapture() {
    std::fflush(stderr);
    // A file in memory rather than a pipe: nothing blocks however much is written.
    captured_ = memfd_create("stderr-capture", MFD_CLOEXEC);
    if (captured_ < 0) {
        return;
    }
    // The copy gets number 3 or higher, so it cannot take the place of a closed standard
    // descriptor.
    saved_ = fcntl(2, F_DUPFD_CLOEXEC, 3);
    if (saved_ < 0 || dup2(captured_, 2) < 0) {
        if (saved_ >= 0) {
            close(saved_);
        }
        close(captured_);
        captured_ = saved_ = -1;
    }
}

StderrCapture::~StderrCapture() {
    if (saved_ >= 0) {
        passOn(finish(), "");
    }
}

std::string StderrCapture::finish() {
    if (saved_ < 0) {
        return {};
    }
    std::fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
    saved_ = -1;
    std::string text;
    char chunk[4096];
    off_t at = 0;
    // pread takes its own offset, so reading starts at 0 although the writes left the file
    // position at the end.
    for (ssize_t got; (got = pread(captured_, chunk, sizeof chunk, at)) > 0; at += got) {
        text.append(chunk, std::size_t(got));
    }
    close(captured_);
    captured_ = -1;
    return text;
}

void StderrCapture::passOn(const std::string& text, const std::string& dropped) {
    std::string kept;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        if (dropped.empty() || text.compare(start, dropped.size(), dropped) != 0) {
            kept.append(text, start, end - start);
        }
        start = end;
    }
    if (!kept.empty()) {
        std::fwrite(kept.data(), 1, kept.size(), stderr);
        std::fflush(stderr);
    }
}

} // namespace host
