/*
 * Implements the handle-based audio calls on top of one software mixer and one output that pulls
 * from it. A call locks the shared state, looks its handle up in a map, and forwards to the mixer
 * voice recorded there, converting between bytes and frames on the way. BASS_Init must succeed
 * before samples or streams can be made, and BASS_Free drops them together with the mixer. Samples
 * hold decoded data and lend out playback channels; a stream is a channel of its own. Results are
 * reported twice, as a return value and as a per-thread error code.
 */
#include "host/audio/Bass.h"

#include "host/audio/AudioBackend.h"
#include "host/audio/Mixer.h"
#include "host/audio/PcmSource.h"
#include "host/audio/SdlAudioBackend.h"
#include "host/audio/SilentAudioOutput.h"
#include "host/audio/SoundDecoder.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <new>
#include <vector>

namespace host {

namespace {

constexpr std::int64_t badLength = -1;
constexpr int bytesPerSample = 2;  // positions count 16-bit PCM
// Upper bound BASS_SampleLoad accepts for simultaneous channels of one sample.
constexpr std::uint32_t maxSampleChannels = 65535;
// Reported by BASS_GetInfo for real devices; the silent device reports 0.
constexpr std::uint32_t outputLatencyMs = 25;

// Being thread-local, a failure on one thread does not overwrite the code another thread is about
// to read, and no lock is needed.
thread_local int lastError = BASS_OK;

// Returns false so that a bool call can record its error and leave in one statement.
bool fail(int code) {
    lastError = code;
    return false;
}

// Same idea for calls whose failure value is not false, such as a 0 handle, −1 or −1.0.
template <typename T>
T failWith(int code, T value) {
    lastError = code;
    return value;
}

// Clears the code left by an earlier failure, so a successful call does not leave a stale error
// behind.
bool succeed() {
    lastError = BASS_OK;
    return true;
}

// A loaded sound. The decoded data is shared with the PcmSource of each channel made from it, so
// playing the same sample several times needs no second decode.
struct SampleRecord {
    std::shared_ptr<const PcmData> pcm;
    std::uint32_t max = 1;
    std::uint32_t flags = 0;
    std::uint32_t origres = 16;
    // Handles of the channels made so far, at most `max`. Each must also be a key in
    // BassState::channels, because BASS_SampleGetChannel looks them up with at(), which throws on
    // a missing key.
    std::vector<HCHANNEL> channels;
};

// What a channel handle stands for: a mixer voice plus the figures needed to translate the
// caller's bytes and hertz. It serves both sample channels and streams.
struct ChannelRecord {
    int voice = 0;
    HSAMPLE sample = 0;  // 0 for a stream
    // Bytes per frame, the channel count times 2: mono gives 2, stereo 4. Byte positions are
    // multiplied or divided by this to reach the mixer's frames.
    int blockAlign = 2;
    // The data's own rate in Hz; it bounds frequency changes and converts between bytes and
    // seconds.
    int nativeRate = 44100;
    std::vector<std::uint8_t> ownedFile;  // a stream opened from a path keeps its file here
};

// Everything the calls share. Guarded by `lock`; the mixer has its own lock for its output thread.
class BassState {
public:
    std::mutex lock;
    std::unique_ptr<AudioBackend> backend;
    // BASS_GetDeviceInfo hands out pointers into these strings, so the vector must not be refilled
    // while callers may still hold them.
    std::vector<AudioDeviceDescription> devices;
    bool devicesListed = false;
    std::unique_ptr<Mixer> mixer;
    std::unique_ptr<AudioOutput> output;
    int device = -1;  // the initialised device, −1 when none
    std::string openFailure;  // why the last real device would not open; said when silence takes over
    std::uint32_t initFlags = 0;
    // Kept here as well as in the mixer, so a volume set before BASS_Init or across BASS_Free
    // reaches the next mixer.
    std::uint32_t sampleVolume = 10000;
    std::uint32_t streamVolume = 10000;
    std::uint32_t devDefault = 0;
    std::uint32_t unicode = 0;
    std::map<HSAMPLE, SampleRecord> samples;
    std::map<HCHANNEL, ChannelRecord> channels;
    // One counter serves samples and channels, so a sample handle is not mistaken for a channel
    // handle. 0 stays free to mean failure.
    std::uint32_t nextHandle = 0x10001;

    // Creates the SDL2 backend on first need, which leaves setAudioBackend room to install another
    // one beforehand.
    AudioBackend& currentBackend() {
        if (!backend) backend = std::make_unique<SdlAudioBackend>();
        return *backend;
    }

    // The list is read once, so the names handed out stay valid.
    const std::vector<AudioDeviceDescription>& deviceList() {
        if (!devicesListed) {
            devices = currentBackend().devices();
            devicesListed = true;
        }
        return devices;
    }

    // Scales 0..10000 to a 0..1 gain, so 2500 becomes 0.25. Without a mixer it does nothing;
    // BASS_Init calls it again once one exists.
    void applyGlobalVolumes() {
        if (!mixer) return;
        mixer->setGroupVolume(bassSampleGroup, float(sampleVolume) / 10000.0f);
        mixer->setGroupVolume(bassStreamGroup, float(streamVolume) / 10000.0f);
    }

    // Returns null for an unknown handle. The pointer is valid until that channel is erased, so
    // use it only while `lock` is held.
    ChannelRecord* channel(std::uint32_t handle) {
        auto it = channels.find(handle);
        return it == channels.end() ? nullptr : &it->second;
    }

    // Removes the voice before erasing the record, since the record may own the file bytes the
    // voice's source was opened on. It leaves the owning sample's list alone, so callers must deal
    // with that list themselves.
    void releaseChannel(HCHANNEL handle) {
        auto it = channels.find(handle);
        if (it == channels.end()) return;
        mixer->removeVoice(it->second.voice);
        channels.erase(it);
    }

    // Returns to the uninitialised state but keeps the backend, the device list and the configured
    // volumes for a later BASS_Init.
    void releaseAll() {
        output.reset();  // the output thread stops before the mixer goes
        channels.clear();
        samples.clear();
        mixer.reset();
        device = -1;
    }
};

// The function-local static is built on first use, and C++ makes that construction thread-safe.
BassState& state() {
    static BassState s;
    return s;
}

// Reads the whole file, then cuts it down to the requested range. A length of 0 means the rest,
// and a longer one is trimmed: for 1000 bytes at offset 200, both 0 and 900 yield 800 bytes.
// Offset 1000 succeeds with no bytes, while 1001 fails.
bool readWholeFile(const char* path, std::uint64_t offset, std::uint64_t length, std::vector<std::uint8_t>& out) {
    if (!path) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (offset > out.size()) return false;
    const std::uint64_t available = out.size() - offset;
    const std::uint64_t take = length == 0 ? available : std::min(length, available);
    out.erase(out.begin(), out.begin() + std::ptrdiff_t(offset));
    out.resize(std::size_t(take));
    return true;
}

// The bytes of a file given in memory or by path; false with the error code set when there are none.
bool fileBytes(bool mem, const void* file, std::uint64_t offset, std::uint64_t length, std::vector<std::uint8_t>& owned,
               const std::uint8_t*& bytes, std::size_t& size) {
    // Memory has no end to discover, so a length of 0 is refused here, whereas for a path it means
    // up to the end. The bytes are not copied: `bytes` points into the caller's memory and `owned`
    // stays empty.
    if (mem) {
        if (!file || length == 0) return fail(BASS_ERROR_ILLPARAM);
        bytes = static_cast<const std::uint8_t*>(file) + offset;
        size = std::size_t(length);
        return true;
    }
    // A null path, an unopenable file and an offset past the end are all reported as the same
    // error.
    if (!readWholeFile(static_cast<const char*>(file), offset, length, owned)) return fail(BASS_ERROR_FILEOPEN);
    bytes = owned.data();
    size = owned.size();
    return true;
}

// Anything unrecognised falls through to Volume, so callers screen the number with knownAttribute
// first.
Mixer::Attribute mixerAttribute(std::uint32_t attrib) {
    switch (attrib) {
    case BASS_ATTRIB_FREQ: return Mixer::Attribute::Frequency;
    case BASS_ATTRIB_PAN: return Mixer::Attribute::Pan;
    default: return Mixer::Attribute::Volume;
    }
}

bool knownAttribute(std::uint32_t attrib) {
    return attrib == BASS_ATTRIB_FREQ || attrib == BASS_ATTRIB_VOL || attrib == BASS_ATTRIB_PAN;
}

// Frequencies are kept within a hundred times the data's own rate, the most the engine asks for.
float limitFrequency(const ChannelRecord& c, float value) {
    return std::min(std::max(value, 0.0f), float(c.nativeRate) * 100.0f);
}

}  // namespace

std::uint32_t BASS_GetVersion() {
    succeed();
    return BASS_HOST_VERSION;
}

// Reading the code does not reset it, so repeated calls return the same value until another call
// on this thread changes it.
int BASS_ErrorGetCode() { return lastError; }

// Volumes above 10000 are cowed to 10000. An unknown option returns before anything is changed or
// applied.
bool BASS_SetConfig(std::uint32_t option, std::uint32_t value) {
    BassState& s = state();
    std::lock_guard guard(s.lock);
    switch (option) {
    case BASS_CONFIG_GVOL_SAMPLE: s.sampleVolume = std::min<std::uint32_t>(value, 10000); break;
    case BASS_CONFIG_GVOL_STREAM: s.streamVolume = std::min<std::uint32_t>(value, 10000); break;
    case BASS_CONFIG_DEV_DEFAULT: s.devDefault = value ? 1 : 0; break;
    case BASS_CONFIG_UNICODE: s.unicode = value ? 1 : 0; break;
    default: return fail(BASS_ERROR_ILLPARAM);
    }
    // Pushes the volumes to a live mixer at once; for the other options this merely sets the same
    // values again.
    s.applyGlobalVolumes();
    return succeed();
}

std::uint32_t BASS_GetConfig(std::uint32_t option) {
    BassState& s = state();
    std::lock_guard guard(s.lock);
    switch (option) {
    case BASS_CONFIG_GVOL_SAMPLE: succeed(); return s.sampleVolume;
    case BASS_CONFIG_GVOL_STREAM: succeed(); return s.streamVolume;
    case BASS_CONFIG_DEV_DEFAULT: succeed(); return s.devDefault;
    case BASS_CONFIG_UNICODE: succeed(); return s.unicode;
    default: return failWith(BASS_ERROR_ILLPARAM, ~std::uint32_t(0));
    }
}

// Device 0 is the built-in silent entry and real devices start at 1, so device n is list entry n −
// 1. With two real devices, 2 reads entry 1 and 3 fails. The name and driver pointers belong to
// the cached list.
bool BASS_GetDeviceInfo(std::uint32_t device, BASS_DEVICEINFO* info) {
    if (!info) return fail(BASS_ERROR_ILLPARAM);
    BassState& s = state();
    std::lock_guard guard(s.lock);
    const auto& list = s.deviceList();
    const std::uint32_t initFlag = s.device == int(device) ? BASS_DEVICE_INIT : 0;
    if (device == 0) {
        *info = BASS_DEVICEINFO{"No sound", nullptr, BASS_DEVICE_ENABLED | initFlag};
        return succeed();
    }
    if (device > list.size()) return fail(BASS_ERROR_DEVICE);
    const AudioDeviceDescription& d = list[device - 1];
    info->name = d.name.c_str();
    info->driver = d.driver.empty() ? nullptr : d.driver.c_str();
    info->flags = BASS_DEVICE_ENABLED | (d.isDefault ? BASS_DEVICE_DEFAULT : 0) | initFlag;
    return succeed();
}

// Builds the mixer and output as locals and stores them after the output has opened, so a failed
// attempt leaves the state uninitialised and can be retried with another device.
bool BASS_Init(int device, std::uint32_t freq, std::uint32_t flags, const void* window, const void* clsid) {
    BassState& s = state();
    std::lock_guard guard(s.lock);
    // Switching devices requires BASS_Free first.
    if (s.device >= 0) return fail(BASS_ERROR_ALREADY);
    const auto& list = s.deviceList();
    if (device == -1) {
        auto def = std::find_if(list.begin(), list.end(), [](const AudioDeviceDescription& d) { return d.isDefault; });
        // The reason is kept rather than printed, so that a later fallback to device 0 can
        // announce it.
        if (list.empty()) {
            s.openFailure = "no sound driver was found";
            return fail(BASS_ERROR_DEVICE);
        }
        // Converts a list index to a device number: a default at index 2 becomes device 3. If no
        // entry is flagged, the first real device is used.
        device = def == list.end() ? 1 : int(def - list.begin()) + 1;
    }
    if (device < 0 || std::size_t(device) > list.size()) return fail(BASS_ERROR_DEVICE);
    // A rate of 0 selects 44100; others are forced into range, so 4000 becomes 8000.
    const int rate = int(std::clamp<std::uint32_t>(freq == 0 ? 44100 : freq, 8000, 192000));
    auto mixer = std::make_unique<Mixer>(rate);
    std::unique_ptr<AudioOutput> output;
    if (device == 0) {
        output = std::make_unique<SilentAudioOutput>(*mixer);
        // Silence is announced only when an earlier failure led to it; choosing device 0 from the
        // start prints nothing.
        if (!s.openFailure.empty()) announceSoundOff(s.openFailure);
    } else {
        std::string error;
        output = s.currentBackend().open(device - 1, *mixer, error);
        if (!output) {
            s.openFailure = error;
            return fail(BASS_ERROR_DRIVER);
        }
    }
    // Forgets the old failure, so a later switch to silence does not repeat it.
    s.openFailure.clear();
    s.mixer = std::move(mixer);
    s.output = std::move(output);
    s.device = device;
    s.initFlags = flags;
    // The new mixer has not yet received volumes configured earlier.
    s.applyGlobalVolumes();
    return succeed();
}

bool BASS_Free() {
    BassState& s = state();
    std::lock_guard guard(s.lock);
    if (s.device < 0) return fail(BASS_ERROR_INIT);
    s.releaseAll();
    return succeed();
}

bool BASS_GetInfo(BASS_INFO* info) {
    BassState& s = state();
    std::lock_guard guard(s.lock);
    if (s.device < 0) return fail(BASS_ERROR_INIT);
    if (!info) return fail(BASS_ERROR_ILLPARAM);
    *info = BASS_INFO{};
    info->flags = DSCAPS_EMULDRIVER;  // mixed in software
    // The mixer runs at one fixed rate, so the minimum, maximum and current rates are equal.
    info->minrate = info->maxrate = info->freq = std::uint32_t(s.mixer->sampleRate());
    info->minbuf = info->latency = s.device == 0 ? 0 : outputLatencyMs;
    info->initflags = s.initFlags;
    info->speakers = Mixer::outputChannels;
    return succeed();
}

bool BASS_Update(std::uint32_t length) {
    BassState& s = state();
    std::lock_guard guard(s.lock);
    if (s.device < 0) return fail(BASS_ERROR_INIT);
    // Gives an output without its own thread the chance to advance the mixer.
    s.output->pump();
    return succeed();
}

bool BASS_Start() {
    BassState& s = state();
    std::lock_guard guard(s.lock);
    if (s.device < 0) return fail(BASS_ERROR_INIT);
    // The mixer runs before the device resumes, and BASS_Stop reverses this, so the device is not
    // pulling from a held mixer in between.
    s.mixer->setRunning(true);
    s.output->setPaused(false);
    return succeed();
}

bool BASS_Stop() {
    BassState& s = state();
    std::lock_guard guard(s.lock);
    if (s.device < 0) return fail(BASS_ERROR_INIT);
    s.output->setPaused(true);
    s.mixer->setRunning(false);
    return succeed();
}

// Decodes the file completely and keeps just the result; `owned` is released on return. No voice
// is created until BASS_SampleGetChannel asks for one.
HSAMPLE BASS_SampleLoad(bool mem, const void* file, std::uint64_t offset, std::uint32_t length, std::uint32_t max,
                        std::uint32_t flags) {
    BassState& s = state();
    std::lock_guard guard(s.lock);
    if (s.device < 0) return failWith<HSAMPLE>(BASS_ERROR_INIT, 0);
    if (max < 1 || max > maxSampleChannels) return failWith<HSAMPLE>(BASS_ERROR_ILLPARAM, 0);
    std::vector<std::uint8_t> owned;
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    if (!fileBytes(mem, file, offset, length, owned, bytes, size)) return 0;
    SampleRecord sample;
    try {
        sample.pcm = SoundDecoder::decode(bytes, size);
    } catch (const std::bad_alloc&) {
        return failWith<HSAMPLE>(BASS_ERROR_MEM, 0);
    } catch (const std::exception&) {
        return failWith<HSAMPLE>(BASS_ERROR_FILEFORM, 0);
    }
    sample.max = max;
    sample.flags = flags;
    const HSAMPLE handle = s.nextHandle++;
    s.samples.emplace(handle, std::move(sample));
    succeed();
    return handle;
}

bool BASS_SampleGetInfo(HSAMPLE handle, BASS_SAMPLE* info) {
    BassState& s = state();
    std::lock_guard guard(s.lock);
    auto it = s.samples.find(handle);
    if (it == s.samples.end()) return fail(BASS_ERROR_HANDLE);
    if (!info) return fail(BASS_ERROR_ILLPARAM);
    const SampleRecord& sample = it->second;
    *info = BASS_SAMPLE{};
    info->freq = std::uint32_t(sample.pcm->sampleRate);
    // Frames times channels times 2, computed in 64 bits and capped to fit the 32-bit field. For
    // example, 1000 stereo frames give 4000 bytes.
    info->length = std::uint32_t(std::min<std::int64_t>(sample.pcm->frames() * sample.pcm->channels * bytesPerSample, 0xffffffff));
    info->chans = std::uint32_t(sample.pcm->channels);
    info->max = sample.max;
    info->flags = sample.flags;
    info->origres = sample.origres;
    return succeed();
}

bool BASS_SampleFree(HSAMPLE handle) {
    BassState& s = state();
    std::lock_guard guard(s.lock);
    auto it = s.samples.find(handle);
    if (it == s.samples.end()) return fail(BASS_ERROR_HANDLE);
    // releaseChannel edits the shared channel map and not this list, so the loop's iterators stay
    // valid.
    for (HCHANNEL c : it->second.channels) s.releaseChannel(c);
    s.samples.erase(it);
    return succeed();
}

// Lends out a channel ready to be configured and played; it does not start it.
HCHANNEL BASS_SampleGetChannel(HSAMPLE handle, std::uint32_t flags) {
    BassState& s = state();
    std::lock_guard guard(s.lock);
    auto it = s.samples.find(handle);
    if (it == s.samples.end()) return failWith<HCHANNEL>(BASS_ERROR_HANDLE, 0);
    SampleRecord& sample = it->second;
    // A sample that was found implies a live mixer, because loading needs an initialised device
    // and releaseAll clears both.
    Mixer& mixer = *s.mixer;
    // A channel that is not playing is handed out again; below the cap a new one is made; at the cap
    // the oldest play is taken over when the sample allows it.
    HCHANNEL chosen = 0;
    for (HCHANNEL c : sample.channels)
        if (!mixer.isPlaying(s.channels.at(c).voice)) {
            chosen = c;
            break;
        }
    if (!chosen && sample.channels.size() < sample.max) {
        ChannelRecord record;
        // Looping is passed as false here because the common path below sets it from the sample's
        // flags.
        record.voice = mixer.addVoice(std::make_unique<PcmSource>(sample.pcm), bassSampleGroup, false);
        record.sample = handle;
        record.blockAlign = sample.pcm->channels * bytesPerSample;
        record.nativeRate = sample.pcm->sampleRate;
        chosen = s.nextHandle++;
        s.channels.emplace(chosen, std::move(record));
        sample.channels.push_back(chosen);
    }
    // The list cannot be empty here: `max` is at least 1, so reaching the cap means at least one
    // channel exists. The lowest start order marks the oldest play.
    if (!chosen && (sample.flags & BASS_SAMPLE_OVER_POS)) {
        chosen = *std::min_element(sample.channels.begin(), sample.channels.end(), [&](HCHANNEL a, HCHANNEL b) {
            return mixer.startOrder(s.channels.at(a).voice) < mixer.startOrder(s.channels.at(b).voice);
        });
    }
    if (!chosen) return failWith<HCHANNEL>(BASS_ERROR_NOCHAN, 0);
    const int voice = s.channels.at(chosen).voice;
    // Applies to new, idle and taken-over channels alike, so settings from an earlier use are
    // cleared before the handle is returned.
    mixer.reset(voice);
    mixer.setLoop(voice, (sample.flags & BASS_SAMPLE_LOOP) != 0);
    succeed();
    return chosen;
}

// Opens a source that the mixer owns, with a handle that is itself the channel. For a path, the
// file bytes go straight into the record, so they live as long as the channel.
HSTREAM BASS_StreamCreateFile(bool mem, const void* file, std::uint64_t offset, std::uint64_t length,
                              std::uint32_t flags) {
    BassState& s = state();
    std::lock_guard guard(s.lock);
    if (s.device < 0) return failWith<HSTREAM>(BASS_ERROR_INIT, 0);
    ChannelRecord record;
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    if (!fileBytes(mem, file, offset, length, record.ownedFile, bytes, size)) return 0;
    std::unique_ptr<MixerSource> source;
    try {
        source = SoundDecoder::open(bytes, size);
    } catch (const std::bad_alloc&) {
        return failWith<HSTREAM>(BASS_ERROR_MEM, 0);
    } catch (const std::exception&) {
        return failWith<HSTREAM>(BASS_ERROR_FILEFORM, 0);
    }
    // The format must be read before the source is moved into the mixer, after which `source` is
    // null.
    record.blockAlign = source->channels() * bytesPerSample;
    record.nativeRate = source->sampleRate();
    record.voice = s.mixer->addVoice(std::move(source), bassStreamGroup, (flags & BASS_SAMPLE_LOOP) != 0);
    const HSTREAM handle = s.nextHandle++;
    // Moving the record transfers the vector's buffer without relocating it, so the address the
    // decoder was given stays valid.
    s.channels.emplace(handle, std::move(record));
    succeed();
    return handle;
}

bool BASS_StreamFree(HSTREAM handle) {
    BassState& s = state();
    std::lock_guard guard(s.lock);
    ChannelRecord* c = s.channel(handle);
    // A sample's channel is refused, since freeing it here would leave a dead handle in the
    // sample's list. Those go with BASS_SampleFree.
    if (!c || c->sample != 0) return fail(BASS_ERROR_HANDLE);
    s.releaseChannel(handle);
    return succeed();
}

// With `restart`, the voice is stopped and rewound to frame 0 before playing; otherwise its
// position is left as it is.
bool BASS_ChannelPlay(std::uint32_t handle, bool restart) {
    BassState& s = state();
    std::lock_guard guard(s.lock);
    ChannelRecord* c = s.channel(handle);
    if (!c) return fail(BASS_ERROR_HANDLE);
    if (restart) {
        s.mixer->stop(c->voice);
        s.mixer->setPosition(c->voice, 0);
    }
    s.mixer->play(c->voice);
    return succeed();
}

bool BASS_ChannelStop(std::uint32_t handle) {
    BassState& s = state();
    std::lock_guard guard(s.lock);
    ChannelRecord* c = s.channel(handle);
    if (!c) return fail(BASS_ERROR_HANDLE);
    s.mixer->stop(c->voice);
    return succeed();
}

std::uint32_t BASS_ChannelIsActive(std::uint32_t handle) {
    BassState& s = state();
    std::lock_guard guard(s.lock);
    ChannelRecord* c = s.channel(handle);
    // An unknown handle also reads as stopped; the error code tells the two apart.
    if (!c) return failWith(BASS_ERROR_HANDLE, BASS_ACTIVE_STOPPED);
    succeed();
    return s.mixer->isPlaying(c->voice) ? BASS_ACTIVE_PLAYING : BASS_ACTIVE_STOPPED;
}

bool BASS_ChannelSetAttribute(std::uint32_t handle, std::uint32_t attrib, float value) {
    BassState& s = state();
    std::lock_guard guard(s.lock);
    ChannelRecord* c = s.channel(handle);
    if (!c) return fail(BASS_ERROR_HANDLE);
    if (!knownAttribute(attrib)) return fail(BASS_ERROR_ILLTYPE);
    // NaN and infinities are stopped here, because the min and max in limitFrequency are no
    // dependable filter for NaN.
    if (!std::isfinite(value)) return fail(BASS_ERROR_ILLPARAM);
    if (attrib == BASS_ATTRIB_FREQ) value = limitFrequency(*c, value);
    s.mixer->setAttribute(c->voice, mixerAttribute(attrib), value);
    return succeed();
}

bool BASS_ChannelGetAttribute(std::uint32_t handle, std::uint32_t attrib, float* value) {
    BassState& s = state();
    std::lock_guard guard(s.lock);
    ChannelRecord* c = s.channel(handle);
    if (!c) return fail(BASS_ERROR_HANDLE);
    if (!knownAttribute(attrib)) return fail(BASS_ERROR_ILLTYPE);
    if (!value) return fail(BASS_ERROR_ILLPARAM);
    *value = s.mixer->attribute(c->voice, mixerAttribute(attrib));
    return succeed();
}

bool BASS_ChannelSlideAttribute(std::uint32_t handle, std::uint32_t attrib, float value, std::uint32_t time) {
    BassState& s = state();
    std::lock_guard guard(s.lock);
    ChannelRecord* c = s.channel(handle);
    if (!c) return fail(BASS_ERROR_HANDLE);
    if (!knownAttribute(attrib)) return fail(BASS_ERROR_ILLTYPE);
    if (!std::isfinite(value)) return fail(BASS_ERROR_ILLPARAM);
    // The slide's target gets the same limit as a directly set frequency.
    if (attrib == BASS_ATTRIB_FREQ) value = limitFrequency(*c, value);
    s.mixer->slideAttribute(c->voice, mixerAttribute(attrib), value, time);
    return succeed();
}

bool BASS_ChannelIsSliding(std::uint32_t handle, std::uint32_t attrib) {
    BassState& s = state();
    std::lock_guard guard(s.lock);
    ChannelRecord* c = s.channel(handle);
    if (!c) return fail(BASS_ERROR_HANDLE);
    if (!knownAttribute(attrib)) return fail(BASS_ERROR_ILLTYPE);
    succeed();
    // False can mean either no slide or a failed call, so the error code is set to BASS_OK first.
    return s.mixer->isSliding(c->voice, mixerAttribute(attrib));
}

std::int64_t BASS_ChannelGetLength(std::uint32_t handle, std::uint32_t mode) {
    BassState& s = state();
    std::lock_guard guard(s.lock);
    ChannelRecord* c = s.channel(handle);
    if (!c) return failWith(BASS_ERROR_HANDLE, badLength);
    if (mode != BASS_POS_BYTE) return failWith(BASS_ERROR_NOTAVAIL, badLength);
    succeed();
    // The mixer counts frames: 1000 stereo frames come back as 4000 bytes.
    return s.mixer->lengthFrames(c->voice) * c->blockAlign;
}

std::int64_t BASS_ChannelGetPosition(std::uint32_t handle, std::uint32_t mode) {
    BassState& s = state();
    std::lock_guard guard(s.lock);
    ChannelRecord* c = s.channel(handle);
    if (!c) return failWith(BASS_ERROR_HANDLE, badLength);
    if (mode != BASS_POS_BYTE) return failWith(BASS_ERROR_NOTAVAIL, badLength);
    succeed();
    return s.mixer->position(c->voice) * c->blockAlign;
}

bool BASS_ChannelSetPosition(std::uint32_t handle, std::uint64_t pos, std::uint32_t mode) {
    BassState& s = state();
    std::lock_guard guard(s.lock);
    ChannelRecord* c = s.channel(handle);
    if (!c) return fail(BASS_ERROR_HANDLE);
    if (mode != BASS_POS_BYTE) return fail(BASS_ERROR_NOTAVAIL);
    const std::uint64_t frame = pos / std::uint64_t(c->blockAlign);  // rounded down to a whole frame
    // With 4-byte frames, position 10 becomes frame 2. A position equal to the length passes the
    // first test, and the mixer then has the final say.
    if (frame > std::uint64_t(s.mixer->lengthFrames(c->voice)) || !s.mixer->setPosition(c->voice, std::int64_t(frame)))
        return fail(BASS_ERROR_POSITION);
    return succeed();
}

double BASS_ChannelBytes2Seconds(std::uint32_t handle, std::uint64_t pos) {
    BassState& s = state();
    std::lock_guard guard(s.lock);
    ChannelRecord* c = s.channel(handle);
    if (!c) return failWith(BASS_ERROR_HANDLE, -1.0);
    succeed();
    // Integer division drops a partial frame first. At 44100 Hz stereo, 176400 bytes are 44100
    // frames, or 1.0 second. The native rate is used, so a changed playback frequency has no
    // effect.
    return double(pos / std::uint64_t(c->blockAlign)) / double(c->nativeRate);
}

std::int64_t BASS_ChannelSeconds2Bytes(std::uint32_t handle, double pos) {
    BassState& s = state();
    std::lock_guard guard(s.lock);
    ChannelRecord* c = s.channel(handle);
    if (!c) return failWith(BASS_ERROR_HANDLE, badLength);
    // Writing the test as !(pos >= 0.0) also rejects NaN, for which every ordered comparison is
    // false.
    if (!(pos >= 0.0) || !std::isfinite(pos)) return failWith(BASS_ERROR_ILLPARAM, badLength);
    succeed();
    // Truncates to whole frames before multiplying, so the result falls on a frame boundary: 0.5
    // seconds at 44100 Hz stereo is 22050 frames, or 88200 bytes.
    return std::int64_t(pos * c->nativeRate) * c->blockAlign;
}

// Drops the cached list so the next query asks the new backend. Name pointers from
// BASS_GetDeviceInfo end here.
void setAudioBackend(std::unique_ptr<AudioBackend> backend) {
    BassState& s = state();
    std::lock_guard guard(s.lock);
    s.backend = std::move(backend);
    s.devicesListed = false;
    s.devices.clear();
}

// The lock covers just the read of the pointer; the mixer stays owned by the state and is
// destroyed by BASS_Free.
Mixer* bassMixer() {
    BassState& s = state();
    std::lock_guard guard(s.lock);
    return s.mixer.get();
}

}  // namespace host
