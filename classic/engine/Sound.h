#pragma once

#include "classic/engine/VekBase.h"

#include "host/audio/DirectSoundBuffer.h"

#include <cstdint>
#include <string>

namespace classic {

class VekSound;

// A WAV loaded into a dedicated static secondary buffer (pan enabled). Having one voice, a new
// play cuts off the previous one and starts over. `buffer` is null when there is no sound device.
class Sound : public VekBase {
public:
    // The 44-byte header as the program understands it: the chunk tags are not read and the data is
    // taken to start right after the header.
    struct WavHeader {
        std::uint16_t formatTag = 0;
        std::uint16_t channels = 0;
        std::uint32_t samplesPerSec = 0;
        std::uint32_t avgBytesPerSec = 0;
        std::uint16_t blockAlign = 0;
        std::uint32_t dataSize = 0;
    };
    static constexpr int headerSize = 44;
    static WavHeader parseHeader(const std::uint8_t (&bytes)[headerSize]);
    // The buffer's format: bits per sample come from the block align, whatever the header's own field
    // says.
    static host::WAVEFORMATEX bufferFormat(const WavHeader& header);

    // Loads `path` through the display's file manager onto the display's sound device. soundEnabled:
    // the display's switch, tested at every play (null: always on). Failures are fatal through the
    // display's routine.
    Sound(DisplayContext* display, VekSound* device, const std::string& path,
          const std::uint8_t* soundEnabled = nullptr);
    ~Sound() override;
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // False without sound, without a buffer, or when the buffer has stopped.
    bool isPlaying() const;

    // The program's play patterns; each does nothing unless sound is enabled and the buffer exists.
    void playOnce();
    void playOnce(std::int32_t pan);
    void playLooping();
    void stop();

    host::IDirectSoundBuffer* buffer = nullptr;

private:
    bool audible() const;
    void load(VekSound& device, const std::string& path);
    [[noreturn]] void fail(const std::string& text, int code) const;
    void restart(host::DWORD flags);

    const std::uint8_t* soundEnabled;
};

}  // namespace classic
