/*
 * Loads a WAV file into a DirectSound buffer and plays it from there. The constructor reads the
 * 44-byte header, checks it against the file size, creates the buffer and copies the samples in.
 * Without a device the object has no buffer, and its play and stop calls do nothing. The same
 * holds while the shared sound switch is off, which is read anew at each call.
 */
#include "classic/engine/Sound.h"

#include "classic/engine/DisplayContext.h"
#include "classic/engine/VekFileManager.h"
#include "classic/engine/VekSound.h"

#include <algorithm>
#include <istream>
#include <stdexcept>

namespace classic {

namespace {

constexpr char function[] = "Sound::Sound()";

std::uint16_t u16At(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
std::uint32_t u32At(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

}  // namespace

// Takes each field from a fixed offset, so the file must have its format chunk first and its
// samples starting at byte 44.
Sound::WavHeader Sound::parseHeader(const std::uint8_t (&bytes)[headerSize]) {
    WavHeader header;
    header.formatTag = u16At(bytes + 20);
    header.channels = u16At(bytes + 22);
    header.samplesPerSec = u32At(bytes + 24);
    header.avgBytesPerSec = u32At(bytes + 28);
    header.blockAlign = u16At(bytes + 32);
    header.dataSize = u32At(bytes + 40);
    return header;
}

host::WAVEFORMATEX Sound::bufferFormat(const WavHeader& header) {
    host::WAVEFORMATEX format;
    format.wFormatTag = header.formatTag;
    format.nChannels = header.channels;
    format.nSamplesPerSec = header.samplesPerSec;
    format.nAvgBytesPerSec = header.avgBytesPerSec;
    format.nBlockAlign = header.blockAlign;
    // Derived from the size of one sample frame: blockAlign 4 with 2 channels gives 4 / 2 * 8 = 16
    // bits. Zero channels give 0 instead of a division by zero.
    format.wBitsPerSample = header.channels ? std::uint16_t(header.blockAlign / header.channels * 8) : 0;
    format.cbSize = 0;
    return format;
}

Sound::Sound(DisplayContext* owner, VekSound* device, const std::string& path, const std::uint8_t* enabled)
    : VekBase(owner), soundEnabled(enabled) {
    if (!device || !device->ds) {
        if (display) display->log("Warning: DirectSound object not available, skipping sound load");
        return;
    }
    if (!display) device->fail(function, "No display to load sound file [" + path + "] from", -1);
    // A constructor that throws gets no destructor call, so a buffer that load() has already
    // created must be released in the catch block.
    try {
        load(*device, path);
    } catch (...) {
        // A fatal handler that returned: no half-filled buffer survives.
        if (buffer) buffer->Release();
        buffer = nullptr;
        throw;
    }
}

void Sound::fail(const std::string& text, int code) const {
    display->fatalError(function, text, code);
    throw std::runtime_error(std::string(function) + ": " + text);
}

void Sound::load(VekSound& device, const std::string& path) {
    int fileSize = 0;
    std::unique_ptr<std::istream> stream = display->fileManager().openFile(path, &fileSize);
    std::uint8_t bytes[headerSize] = {};
    if (!stream->read(reinterpret_cast<char*>(bytes), headerSize)) {
        fail("Sound file [" + path + "] is shorter than its 44-byte header", -1);
    }
    const WavHeader header = parseHeader(bytes);
    display->log("Loading sound file [" + path + "], " + std::to_string(header.dataSize) + " bytes .");

    // The header is trusted for the format, but never to read past the file or to divide by zero.
    if (header.channels == 0) {
        fail("Sound file [" + path + "] has no channels", -1);
    }
    // Added in 64 bits, because a dataSize near 4 GiB would wrap in 32 bits and pass. A 1044-byte
    // file may claim at most 1000 bytes.
    if (std::uint64_t(header.dataSize) + headerSize > std::uint64_t(std::max(fileSize, 0))) {
        fail("Sound file [" + path + "] claims " + std::to_string(header.dataSize) + " bytes of data but holds only " +
                 std::to_string(std::max(fileSize - headerSize, 0)),
             -1);
    }

    const host::WAVEFORMATEX format = bufferFormat(header);
    host::DSBUFFERDESC desc;
    desc.dwFlags = host::DSBCAPS_STATIC | host::DSBCAPS_CTRLPAN | host::DSBCAPS_GETCURRENTPOSITION2;
    desc.dwBufferBytes = header.dataSize;
    desc.lpwfxFormat = &format;
    host::HRESULT result = device.ds->CreateSoundBuffer(&desc, &buffer, nullptr);
    if (result != host::DS_OK) fail("Cannot create sound buffer", result);

    void* memory = nullptr;
    host::DWORD bytesLocked = 0;
    result = buffer->Lock(0, 0, &memory, &bytesLocked, nullptr, nullptr, host::DSBLOCK_ENTIREBUFFER);
    if (result != host::DS_OK) fail("Cannot lock sound buffer", result);
    stream->read(static_cast<char*>(memory), std::streamsize(std::min<std::uint32_t>(header.dataSize, bytesLocked)));
    // The outcome is kept until after Unlock, so that a short read does not leave the buffer
    // locked when fail() throws.
    const bool complete = bool(*stream);
    buffer->Unlock(memory, bytesLocked, nullptr, 0);
    if (!complete) fail("Cannot read the data of sound file [" + path + "]", -1);
}

Sound::~Sound() {
    if (buffer) buffer->Release();
}

// A null switch pointer counts as sound on; once this returns true, callers may use the buffer
// without testing it.
bool Sound::audible() const { return (!soundEnabled || *soundEnabled) && buffer; }

bool Sound::isPlaying() const {
    if (!audible()) return false;
    host::DWORD status = 0;
    buffer->GetStatus(&status);
    return (status & host::DSBSTATUS_PLAYING) != 0;
}

void Sound::restart(host::DWORD flags) {
    // One voice per sound: a sound started again while it plays begins anew.
    buffer->Stop();
    // Stop keeps the play position, so without this the sound would go on from where it was.
    buffer->SetCurrentPosition(0);
    buffer->Play(0, 0, flags);
}

void Sound::playOnce() {
    if (audible()) restart(0);
}

void Sound::playOnce(std::int32_t pan) {
    if (!audible()) return;
    // Set before the restart so that the first samples already have the new pan. The buffer keeps
    // it for later plays without a pan.
    buffer->SetPan(pan);
    restart(0);
}

void Sound::playLooping() {
    if (audible()) restart(host::DSBPLAY_LOOPING);
}

void Sound::stop() {
    // Does nothing once the switch is off, so a looping sound has to be stopped before the switch
    // is cleared.
    if (audible()) buffer->Stop();
}

}  // namespace classic
