/*
 * Plays the mixer through an SDL audio device. Listing and opening both start SDL's audio part
 * through ensureSdl first. An opened output gives SDL a raw pointer to the mixer, and SDL's audio
 * thread renders from it until the output is destroyed, so the mixer has to outlive the output.
 */
#include "host/audio/SdlAudioBackend.h"

#include "host/audio/Mixer.h"
#include "host/audio/StderrCapture.h"

#include <SDL.h>

namespace host {

namespace {

class SdlAudioOutput : public AudioOutput {
public:
    SdlAudioOutput(SDL_AudioDeviceID device) : device(device) { SDL_PauseAudioDevice(device, 0); }
    ~SdlAudioOutput() override { SDL_CloseAudioDevice(device); }  // waits for a running callback
    void setPaused(bool paused) override { SDL_PauseAudioDevice(device, paused ? 1 : 0); }

    static void SDLCALL pull(void* userdata, Uint8* stream, int len) {
        // SDL counts in bytes, the mixer in stereo frames of two 4-byte floats: 8192 bytes make
        // 8192 / 8 = 1024 frames.
        static_cast<Mixer*>(userdata)->render(reinterpret_cast<float*>(stream), len / int(sizeof(float) * Mixer::outputChannels));
    }

private:
    SDL_AudioDeviceID device;
};

// What ALSA writes while SDL looks for a device: a machine without a sound
// card gets eight lines for every device SDL tries to open.
constexpr const char* kAlsaChatter = "ALSA lib ";

// Runs a call into SDL's sound drivers with their chatter held back.
template <typename Call>
auto withDriversQuiet(Call call) {
    StderrCapture capture;
    auto result = call();
    // finish() restores the real standard error before passOn writes; in the other order the kept
    // lines would be captured again.
    StderrCapture::passOn(capture.finish(), kAlsaChatter);
    return result;
}

}  // namespace

bool SdlAudioBackend::ensureSdl(std::string& error) {
    // A failed start leaves the flag false, so the next call tries again.
    if (!sdlReady) sdlReady = withDriversQuiet([] { return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0; });
    if (!sdlReady) error = SDL_GetError();
    return sdlReady;
}

std::vector<AudioDeviceDescription> SdlAudioBackend::devices() {
    std::vector<AudioDeviceDescription> list;
    std::string error;
    if (!ensureSdl(error)) return list;
    const char* driver = SDL_GetCurrentAudioDriver();
    list.push_back({"Default", driver ? driver : "", true});
    const int count = withDriversQuiet([] { return SDL_GetNumAudioDevices(0); });
    for (int i = 0; i < count; ++i) {
        const char* name = SDL_GetAudioDeviceName(i, 0);
        if (name) list.push_back({name, driver ? driver : "", false});
    }
    return list;
}

std::unique_ptr<AudioOutput> SdlAudioBackend::open(int index, Mixer& mixer, std::string& error) {
    if (!ensureSdl(error)) return nullptr;
    const char* name = nullptr;  // the default device
    // Entry 0 is the default device, so SDL's own numbers lie one lower: index 3 asks for SDL's
    // device 2.
    if (index > 0) {
        name = SDL_GetAudioDeviceName(index - 1, 0);
        if (!name) {
            error = "no such audio device";
            return nullptr;
        }
    }
    SDL_AudioSpec want{};
    want.freq = mixer.sampleRate();
    want.format = AUDIO_F32SYS;
    want.channels = Uint8(Mixer::outputChannels);
    want.samples = 1024;
    want.callback = SdlAudioOutput::pull;
    want.userdata = &mixer;
    SDL_AudioSpec have{};
    // The last 0 allows SDL no changes to the wanted format: it converts by itself, so `have` need
    // not be read.
    const SDL_AudioDeviceID device =
        withDriversQuiet([&] { return SDL_OpenAudioDevice(name, 0, &want, &have, 0); });
    if (device == 0) {
        error = SDL_GetError();
        return nullptr;
    }
    return std::make_unique<SdlAudioOutput>(device);
}

}  // namespace host
