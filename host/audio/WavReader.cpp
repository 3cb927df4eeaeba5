/*
 * Turns the bytes of a WAV file into float samples in two steps: a parse call checks the header
 * and fills a WavFormat that points into the caller's bytes, then toPcm converts those samples
 * into memory of their own. The caller's bytes therefore have to stay valid until toPcm returns,
 * but not as long as the PcmData. Bad input ends in a thrown WavError, so a returned format is
 * complete. The fixed-header parser accepts more than 2 channels; toPcm refuses them by running
 * the playable check itself.
 */
#include "host/audio/WavReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace host {

namespace {

std::uint16_t u16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }

std::uint32_t u32(const std::uint8_t* p) {
    // Each byte is widened to unsigned before its shift: a plain int would run into the sign bit
    // once p[3] reached 0x80. Building the value byte by byte also makes the host's byte order and
    // the pointer's alignment irrelevant.
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

bool tagIs(const std::uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

// Reads 14 bytes from p, so the caller checks the length first. bitsPerSample is left alone
// because parse reads it from the file while parseFixedHeader derives it.
void readFormatFields(const std::uint8_t* p, WavFormat& format) {
    format.formatTag = u16(p);
    format.channels = u16(p + 2);
    // Clamped because a rate of 0x80000000 or more would turn negative as an int.
    format.sampleRate = int(std::min<std::uint32_t>(u32(p + 4), 0x7fffffff));
    format.avgBytesPerSec = int(std::min<std::uint32_t>(u32(p + 8), 0x7fffffff));
    format.blockAlign = u16(p + 12);
}

constexpr int formatExtensible = 0xFFFE;

// Of an extensible format chunk: after the 16 common bytes come the size of the
// extension (22), the valid bits per sample, the speaker mask and the
// sub-format, a GUID whose first two bytes are a plain format tag and whose
// other fourteen are always these.
constexpr std::size_t extensibleChunkSize = 40;
constexpr std::uint8_t subFormatTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                            0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Replaces the extensible tag by the sub-format's own (1 PCM, 3 float), which
// is what the samples are. Fewer valid bits than the container holds are the
// high bits of each sample, so the container is read as it is.
void readExtensible(const std::uint8_t* p, std::size_t chunkSize, WavFormat& format) {
    // The size is tested first, so the extension's length at byte 16 is read only when the chunk
    // reaches that far.
    if (chunkSize < extensibleChunkSize || u16(p + 16) < 22)
        throw WavError("WAV: extensible format chunk of " + std::to_string(chunkSize) +
                       " bytes is too short for its extension");
    const int validBits = u16(p + 18);
    const std::uint8_t* subFormat = p + 24;
    if (std::memcmp(subFormat + 2, subFormatTail, sizeof subFormatTail) != 0)
        throw WavError("WAV: extensible format with an unknown sub-format");
    format.formatTag = u16(subFormat);
    if (validBits > format.bitsPerSample)
        throw WavError("WAV: " + std::to_string(validBits) + " valid bits in samples of " +
                       std::to_string(format.bitsPerSample) + " bits");
}

// Block align has to equal one whole frame, which also keeps it above zero for the division in
// toPcm: 2 channels of 24 bits need 2 × 24 / 8 = 6.
void checkPlayable(const WavFormat& f) {
    if (f.channels < 1 || f.channels > 2)
        throw WavError("WAV: " + std::to_string(f.channels) + " channels (1 or 2 are supported)");
    if (f.sampleRate <= 0) throw WavError("WAV: sample rate is 0");
    const bool pcm = f.formatTag == 1 && (f.bitsPerSample == 8 || f.bitsPerSample == 16 ||
                                          f.bitsPerSample == 24 || f.bitsPerSample == 32);
    const bool flt = f.formatTag == 3 && f.bitsPerSample == 32;
    if (!pcm && !flt)
        throw WavError("WAV: unsupported sample format (tag " + std::to_string(f.formatTag) + ", " +
                       std::to_string(f.bitsPerSample) + " bits)");
    if (f.blockAlign != f.channels * f.bitsPerSample / 8)
        throw WavError("WAV: block align " + std::to_string(f.blockAlign) + " does not match " +
                       std::to_string(f.channels) + " channels of " + std::to_string(f.bitsPerSample) + " bits");
}

}  // namespace

WavFormat WavReader::parse(const std::uint8_t* bytes, std::size_t size) {
    if (!bytes || size < 12) throw WavError("WAV: file too short for a RIFF header (" + std::to_string(size) + " bytes)");
    if (!tagIs(bytes, "RIFF") || !tagIs(bytes + 8, "WAVE")) throw WavError("WAV: not a RIFF/WAVE file");
    WavFormat format;
    bool haveFormat = false;
    std::size_t at = 12;
    // The condition guarantees a whole chunk header, so left below cannot wrap under zero.
    while (at + 8 <= size) {
        const std::uint8_t* chunk = bytes + at;
        const std::size_t chunkSize = u32(chunk + 4);
        const std::size_t body = at + 8;
        const std::size_t left = size - body;
        if (tagIs(chunk, "fmt ")) {
            if (chunkSize < 16 || chunkSize > left)
                throw WavError("WAV: format chunk of " + std::to_string(chunkSize) + " bytes does not fit");
            readFormatFields(bytes + body, format);
            // Set before readExtensible, which compares the valid bits with it.
            format.bitsPerSample = u16(bytes + body + 14);
            if (format.formatTag == formatExtensible) readExtensible(bytes + body, chunkSize, format);
            checkPlayable(format);
            haveFormat = true;
        } else if (tagIs(chunk, "data")) {
            if (!haveFormat) throw WavError("WAV: data chunk before the format chunk");
            if (chunkSize > left)
                throw WavError("WAV: data chunk of " + std::to_string(chunkSize) + " bytes runs past the end of the file (" +
                               std::to_string(left) + " bytes left)");
            // Parsing stops at the first data chunk; an empty one gives dataSize 0 and, in toPcm,
            // no samples.
            format.data = bytes + body;
            format.dataSize = chunkSize;
            return format;
        } else if (chunkSize > left) {
            throw WavError("WAV: chunk of " + std::to_string(chunkSize) + " bytes runs past the end of the file");
        }
        // A 5-byte body at 20 puts the next header at 20 + 5 + 1 = 26. chunkSize is at most left
        // here, so the sum can pass size by one at most, and the loop then ends.
        at = body + chunkSize + (chunkSize & 1);  // chunks are padded to an even size
    }
    throw WavError(haveFormat ? "WAV: no data chunk" : "WAV: no format chunk");
}

WavFormat WavReader::parseFixedHeader(const std::uint8_t* bytes, std::size_t size) {
    if (!bytes || size < fixedHeaderSize)
        throw WavError("WAV: file too short for its 44-byte header (" + std::to_string(size) + " bytes)");
    WavFormat format;
    readFormatFields(bytes + 20, format);
    if (format.channels == 0) throw WavError("WAV: channel count is 0");
    if (format.blockAlign == 0 || format.blockAlign % format.channels != 0)
        throw WavError("WAV: block align " + std::to_string(format.blockAlign) + " is not a whole number of bytes per channel");
    // Block align 4 with 2 channels gives 4 / 2 * 8 = 16 bits; the file's own bits field is not
    // consulted.
    format.bitsPerSample = format.blockAlign / format.channels * 8;
    if (format.bitsPerSample != 8 && format.bitsPerSample != 16)
        throw WavError("WAV: " + std::to_string(format.bitsPerSample) + "-bit samples (8 or 16 are supported)");
    if (format.formatTag != 1) throw WavError("WAV: not PCM (format tag " + std::to_string(format.formatTag) + ")");
    if (format.sampleRate <= 0) throw WavError("WAV: sample rate is 0");
    const std::size_t dataSize = u32(bytes + 40);
    // Subtracting from size, already known to be at least 44, avoids the overflow that adding 44
    // to dataSize could cause where size_t has 32 bits.
    if (dataSize > size - fixedHeaderSize)
        throw WavError("WAV: data size " + std::to_string(dataSize) + " runs past the end of the file (" +
                       std::to_string(size - fixedHeaderSize) + " bytes of data)");
    format.data = bytes + fixedHeaderSize;
    format.dataSize = dataSize;
    return format;
}

std::shared_ptr<PcmData> WavReader::toPcm(const WavFormat& f) {
    checkPlayable(f);
    auto pcm = std::make_shared<PcmData>();
    pcm->channels = f.channels;
    pcm->sampleRate = f.sampleRate;
    const std::size_t width = std::size_t(f.bitsPerSample / 8);
    // Dividing before multiplying drops the partial frame: 10 bytes of 16-bit stereo are 10 / 4 =
    // 2 frames, so 4 samples.
    const std::size_t count = f.dataSize / std::size_t(f.blockAlign) * std::size_t(f.channels);
    pcm->samples.resize(count);
    const std::uint8_t* p = f.data;
    for (std::size_t i = 0; i < count; ++i, p += width) {
        float s = 0.0f;
        if (f.formatTag == 3) {
            std::uint32_t bits = u32(p);
            std::memcpy(&s, &bits, 4);
            // A NaN or an infinity would spread through the whole mix: it is silence.
            if (!std::isfinite(s)) s = 0.0f;
        } else if (width == 1) {
            // 0 becomes -1, 128 becomes 0 and 255 becomes 127 / 128.
            s = (float(p[0]) - 128.0f) / 128.0f;
        } else if (width == 2) {
            s = float(std::int16_t(u16(p))) / 32768.0f;
        } else if (width == 3) {
            // The three bytes go to the top of the word so that their sign bit lands in bit 31: 00
            // 00 40 gives 0x40000000, which divided by 2^31 is 0.5.
            const std::int32_t v = std::int32_t((std::uint32_t(p[0]) << 8) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 24));
            s = float(v) / 2147483648.0f;
        } else {
            s = float(std::int32_t(u32(p))) / 2147483648.0f;
        }
        pcm->samples[i] = s;
    }
    return pcm;
}

}  // namespace host
