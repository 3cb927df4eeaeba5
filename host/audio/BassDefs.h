#pragma once

// Types, records and numbers of the BASS-style audio calls (host/audio/Bass.h).

#include <cstdint>

namespace host {

using HSAMPLE = std::uint32_t;
using HSTREAM = std::uint32_t;
using HCHANNEL = std::uint32_t;

// Version this face reports (major, minor, revision, build in one byte each).
constexpr std::uint32_t BASS_HOST_VERSION = 0x02041100;

// Error codes (BASS_ErrorGetCode).
constexpr int BASS_OK = 0;
constexpr int BASS_ERROR_MEM = 1;
constexpr int BASS_ERROR_FILEOPEN = 2;
constexpr int BASS_ERROR_DRIVER = 3;
constexpr int BASS_ERROR_BUFLOST = 4;
constexpr int BASS_ERROR_HANDLE = 5;
constexpr int BASS_ERROR_FORMAT = 6;
constexpr int BASS_ERROR_POSITION = 7;
constexpr int BASS_ERROR_INIT = 8;
constexpr int BASS_ERROR_START = 9;
constexpr int BASS_ERROR_ALREADY = 14;
constexpr int BASS_ERROR_NOCHAN = 18;
constexpr int BASS_ERROR_ILLTYPE = 19;
constexpr int BASS_ERROR_ILLPARAM = 20;
constexpr int BASS_ERROR_NO3D = 21;
constexpr int BASS_ERROR_NOEAX = 22;
constexpr int BASS_ERROR_DEVICE = 23;
constexpr int BASS_ERROR_NOPLAY = 24;
constexpr int BASS_ERROR_FREQ = 25;
constexpr int BASS_ERROR_NOTFILE = 27;
constexpr int BASS_ERROR_NOHW = 29;
constexpr int BASS_ERROR_EMPTY = 31;
constexpr int BASS_ERROR_NONET = 32;
constexpr int BASS_ERROR_CREATE = 33;
constexpr int BASS_ERROR_NOFX = 34;
constexpr int BASS_ERROR_NOTAVAIL = 37;
constexpr int BASS_ERROR_DECODE = 38;
constexpr int BASS_ERROR_DX = 39;
constexpr int BASS_ERROR_TIMEOUT = 40;
constexpr int BASS_ERROR_FILEFORM = 41;
constexpr int BASS_ERROR_SPEAKER = 42;
constexpr int BASS_ERROR_VERSION = 43;
constexpr int BASS_ERROR_CODEC = 44;
constexpr int BASS_ERROR_ENDED = 45;
constexpr int BASS_ERROR_BUSY = 46;
constexpr int BASS_ERROR_UNKNOWN = -1;

// Configuration options (BASS_SetConfig, BASS_GetConfig).
constexpr std::uint32_t BASS_CONFIG_GVOL_SAMPLE = 4;  // 0..10000
constexpr std::uint32_t BASS_CONFIG_GVOL_STREAM = 5;  // 0..10000
constexpr std::uint32_t BASS_CONFIG_DEV_DEFAULT = 36;
constexpr std::uint32_t BASS_CONFIG_UNICODE = 42;

// Device flags (BASS_DEVICEINFO::flags).
constexpr std::uint32_t BASS_DEVICE_ENABLED = 1;
constexpr std::uint32_t BASS_DEVICE_DEFAULT = 2;
constexpr std::uint32_t BASS_DEVICE_INIT = 4;

// Capability flags (BASS_INFO::flags).
constexpr std::uint32_t DSCAPS_EMULDRIVER = 0x20;
constexpr std::uint32_t DSCAPS_CERTIFIED = 0x40;

// Sample and stream flags.
constexpr std::uint32_t BASS_SAMPLE_LOOP = 4;
constexpr std::uint32_t BASS_SAMPLE_VAM = 0x40;          // accepted; voices are not managed in hardware here
constexpr std::uint32_t BASS_SAMPLE_OVER_POS = 0x20000;  // at the playback cap, take over the oldest play

// Channel attributes.
constexpr std::uint32_t BASS_ATTRIB_FREQ = 1;  // Hz; 0 = the data's own rate
constexpr std::uint32_t BASS_ATTRIB_VOL = 2;   // 0..1
constexpr std::uint32_t BASS_ATTRIB_PAN = 3;   // -1..1

// Position modes.
constexpr std::uint32_t BASS_POS_BYTE = 0;

// Channel activity (BASS_ChannelIsActive).
constexpr std::uint32_t BASS_ACTIVE_STOPPED = 0;
constexpr std::uint32_t BASS_ACTIVE_PLAYING = 1;

struct BASS_DEVICEINFO {
    const char* name = nullptr;    // UTF-8
    const char* driver = nullptr;  // UTF-8; null when there is none
    std::uint32_t flags = 0;
};

struct BASS_INFO {
    std::uint32_t flags = 0;
    std::uint32_t hwsize = 0;
    std::uint32_t hwfree = 0;
    std::uint32_t freesam = 0;
    std::uint32_t free3d = 0;
    std::uint32_t minrate = 0;
    std::uint32_t maxrate = 0;
    std::uint32_t eax = 0;  // boolean
    std::uint32_t minbuf = 0;
    std::uint32_t dsver = 0;
    std::uint32_t latency = 0;
    std::uint32_t initflags = 0;
    std::uint32_t speakers = 0;
    std::uint32_t freq = 0;
};
static_assert(sizeof(BASS_INFO) == 56);

// Information on a loaded sample: 17 fields of 32 bits. Lengths are in bytes of 16-bit PCM.
struct BASS_SAMPLE {
    std::uint32_t freq = 0;
    std::uint32_t length = 0;
    std::uint32_t chans = 0;
    std::uint32_t max = 0;
    std::uint32_t flags = 0;
    std::uint32_t origres = 0;  // bits per sample of the original data
    float volume = 1.0f;
    float pan = 0.0f;
    std::uint32_t reserved[9] = {};
};
static_assert(sizeof(BASS_SAMPLE) == 68);

}  // namespace host
