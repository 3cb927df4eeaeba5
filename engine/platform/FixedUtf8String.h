#pragma once
// A text stored in a fixed-size record field as zero-terminated UTF-8. Texts
// too long for the field lose whole code points from their end, so the field
// always holds valid UTF-8 and its terminating zero.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/core/VString.h"

template <std::size_t N>
struct FixedUtf8String {
    static_assert(N >= 1, "the field must hold at least the terminating zero");

    std::uint8_t bytes[N] = {};

    // Throws only what the UTF-8 conversion throws.
    void assign(VString text) {
        std::string utf8 = toUtf8(text);
        while (utf8.size() > N - 1) {
            text.pop_back();
            utf8 = toUtf8(text);
        }
        std::memset(bytes, 0, N);
        std::memcpy(bytes, utf8.data(), utf8.size());
    }
};
