/*
 * Opens DirectSound for a window and sets the format of its primary buffer. Both constructors
 * store the two handlers before they run create, because every later step may report through them.
 * create goes on to setUp only when there is a device, and a failing step leaves through the
 * exception that fail throws.
 */
#include "classic/engine/VekSound.h"

#include "classic/engine/DisplayContext.h"

#include <stdexcept>

namespace classic {

namespace {

constexpr char kSoundSetUp[] = "VekSound::VekSound()";

host::WAVEFORMATEX primaryFormat() {
    host::WAVEFORMATEX format;
    format.wFormatTag = host::WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = 22050;
    // 22050 frames a second times 4 bytes a frame (2 channels of 16 bits) gives 88200; the three
    // fields must stay consistent.
    format.nAvgBytesPerSec = 88200;
    format.nBlockAlign = 4;
    format.wBitsPerSample = 16;
    format.cbSize = 0;
    return format;
}

}  // namespace

// Both lambdas keep the raw display pointer, so the display has to outlive this object.
VekSound::VekSound(DisplayContext* owner)
    : VekBase(owner),
      log_([owner](const std::string& text) { owner->log(text); }),
      fatal_([owner](const std::string& where, const std::string& text, int code) { owner->fatalError(where, text, code); }) {
    create(static_cast<host::HWND>(owner->window()));
}

VekSound::VekSound(host::HWND window, LogHandler log, FatalHandler fatal)
    : VekBase(nullptr), log_(std::move(log)), fatal_(std::move(fatal)) {
    create(window);
}

void VekSound::create(host::HWND window) {
    this->log("Creating VekSound object...");
    // No device is no error: the program then runs silently.
    if (host::DirectSoundCreate(nullptr, &ds, nullptr) != host::DS_OK || !ds) {
        ds = nullptr;
        return;
    }
    // The destructor does not run when a constructor throws, so the cleanup has to happen here.
    try {
        setUp(window);
    } catch (...) {
        // A fatal handler that returns leaves a half-built device: let go of it before unwinding.
        release();
        throw;
    }
}

void VekSound::setUp(host::HWND window) {
    // DirectSound accepts a new primary buffer format only from priority level upwards, so this
    // comes before SetFormat.
    host::HRESULT result = ds->SetCooperativeLevel(window, host::DSSCL_PRIORITY);
    if (result != host::DS_OK) fail(kSoundSetUp, "Cannot set cooperative level", result);

    host::DSBUFFERDESC desc;
    desc.dwFlags = host::DSBCAPS_PRIMARYBUFFER;
    result = ds->CreateSoundBuffer(&desc, &primary, nullptr);
    if (result != host::DS_OK) fail(kSoundSetUp, "Cannot create primary buffer", result);

    const host::WAVEFORMATEX format = primaryFormat();
    result = primary->SetFormat(&format);
    if (result != host::DS_OK) fail(kSoundSetUp, "Cannot set primary buffer format", result);
}

VekSound::~VekSound() { release(); }

// Nulling both pointers makes a second call do nothing.
void VekSound::release() {
    if (primary) primary->Release();
    if (ds) ds->Release();
    primary = nullptr;
    ds = nullptr;
}

void VekSound::fail(const std::string& where, const std::string& text, int code) const {
    if (fatal_) fatal_(where, text, code);
    throw std::runtime_error(where + ": " + text);
}

void VekSound::log(const std::string& text) const {
    if (log_) log_(text);
}

}  // namespace classic
