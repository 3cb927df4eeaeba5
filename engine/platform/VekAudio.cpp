/*
 * Runs the BASS output device and keeps track of the channels playing on it. The constructor reads
 * the settings, opens the first device that starts, or the silent one, and pushes a default group
 * for samples and one for streams; createChannel then appends records to the last group of a kind.
 * update first resumes suspended records when pauseAll has asked for it, then advances BASS and
 * marks finished records for deletion. playMusic and stopMusic track one current stream in the
 * stream group. gCurrent is how other code reaches the instance.
 */
#include "engine/platform/VekAudio.h"

#include <algorithm>
#include <atomic>
#include <map>

#include "engine/core/ClassInfo.h"
#include "engine/core/FatalError.h"
#include "engine/core/Format.h"
#include "engine/core/MemoryIniFile.h"
#include "engine/core/NameHash.h"
#include "engine/core/Vek.h"
#include "engine/platform/AudioGroup.h"
#include "engine/platform/AudioResource.h"
#include "engine/platform/SoundChannel_Wrapper.h"
#include "engine/platform/SoundStream.h"
#include "host/audio/Bass.h"

std::int32_t VekAudio::soundBytes = 0;
std::int32_t VekAudio::streamBytes = 0;

namespace {

// BASS packs its version with the major number in the highest byte, so versions compare in order
// as plain integers.
constexpr std::uint32_t kLeastVersion = 0x02041015;
constexpr std::int32_t kLeastFrequency = 8000;
constexpr std::int32_t kMostFrequency = 192000;
const VString kSection = U"VekAudio";

std::atomic<VekAudio*> gCurrent{nullptr};

const std::map<int, const char32_t*>& errorNames() {
    // Built on first use. The codes have gaps (9 is followed by 14), so a lookup can miss and both
    // callers test for that.
    static const std::map<int, const char32_t*> names = {
        {-1, U"BASS_ERROR_UNKNOWN"}, {0, U"BASS_OK"},           {1, U"BASS_ERROR_MEM"},
        {2, U"BASS_ERROR_FILEOPEN"}, {3, U"BASS_ERROR_DRIVER"}, {4, U"BASS_ERROR_BUFLOST"},
        {5, U"BASS_ERROR_HANDLE"},   {6, U"BASS_ERROR_FORMAT"}, {7, U"BASS_ERROR_POSITION"},
        {8, U"BASS_ERROR_INIT"},     {9, U"BASS_ERROR_START"},  {14, U"BASS_ERROR_ALREADY"},
        {18, U"BASS_ERROR_NOCHAN"},  {19, U"BASS_ERROR_ILLTYPE"}, {20, U"BASS_ERROR_ILLPARAM"},
        {21, U"BASS_ERROR_NO3D"},    {22, U"BASS_ERROR_NOEAX"}, {23, U"BASS_ERROR_DEVICE"},
        {24, U"BASS_ERROR_NOPLAY"},  {25, U"BASS_ERROR_FREQ"},  {27, U"BASS_ERROR_NOTFILE"},
        {29, U"BASS_ERROR_NOHW"},    {31, U"BASS_ERROR_EMPTY"}, {32, U"BASS_ERROR_NONET"},
        {33, U"BASS_ERROR_CREATE"},  {34, U"BASS_ERROR_NOFX"},  {37, U"BASS_ERROR_NOTAVAIL"},
        {38, U"BASS_ERROR_DECODE"},  {39, U"BASS_ERROR_DX"},    {40, U"BASS_ERROR_TIMEOUT"},
        {41, U"BASS_ERROR_FILEFORM"}, {42, U"BASS_ERROR_SPEAKER"}, {43, U"BASS_ERROR_VERSION"},
        {44, U"BASS_ERROR_CODEC"},   {45, U"BASS_ERROR_ENDED"}, {46, U"BASS_ERROR_BUSY"},
    };
    return names;
}

VString unknownErrorText(int code) {
    // The code is sign-extended first: -2 is passed on as 0xFFFFFFFFFFFFFFFE.
    return format(U"Unknown BASS error: ^", HexArg(std::uint64_t(std::int64_t(code)), 8));
}

MemoryIniFile* settings() { return vek != nullptr ? vek->settings : nullptr; }

// A missing key is first written with its default, then the key is read.
bool readBool(const VString& key, bool fallback) {
    // Without an engine or a settings object the default is returned and nothing is written.
    MemoryIniFile* file = settings();
    if (file == nullptr) {
        return fallback;
    }
    if (!file->hasKey(kSection, key)) {
        file->setBool(kSection, key, fallback);
    }
    return file->getBool(kSection, key);
}

std::int32_t readInt(const VString& key, std::int32_t fallback) {
    MemoryIniFile* file = settings();
    if (file == nullptr) {
        return fallback;
    }
    if (!file->hasKey(kSection, key)) {
        file->setInt(kSection, key, fallback);
    }
    return parseInt(file->getString(kSection, key));
}

// The constructor sets BASS_CONFIG_UNICODE, which makes BASS report device text as UTF-8, the
// encoding this conversion expects. A null name or driver is shown as none.
VString deviceText(const char* text) { return text != nullptr ? fromUtf8(text, true) : VString(U"none"); }

}  // namespace

ClassInfo& VekAudio::staticClassInfo() {
    static ClassInfo record(classNameHash(U"VekAudio"), U"VekAudio", &record, sizeof(VekAudio), nullptr);
    return record;
}

ClassInfo* VekAudio::classInfo() const { return &staticClassInfo(); }

VekAudio* VekAudio::current() { return gCurrent.load(); }

VekAudio::VekAudio(host::HWND window) : hWindowHandle(window) {
    // Published before anything else, so current() already finds this object while the rest of the
    // start runs.
    gCurrent.store(this);
    Vek::log(U"Starting...");
    // Must precede initialiseDevice, which uses frequency and bNoAudio.
    readSettings();

    const std::uint32_t version = host::BASS_GetVersion();
    Vek::log(format(U"Using BASS version ^", HexArg(version, 8)));
    if (version < kLeastVersion) {
        assertFailed(U"Assertion failed.", U"???", U"???", U"VekAudio", 47, kAssertionTemplate);
    }
    // Both options affect how devices are listed and named, so they are set before listDevices and
    // BASS_Init.
    host::BASS_SetConfig(host::BASS_CONFIG_DEV_DEFAULT, 1);
    host::BASS_SetConfig(host::BASS_CONFIG_UNICODE, 1);

    initialiseDevice(listDevices());
    // Both lists need a group before use: createChannel appends to the last group, and playMusic
    // and stopMusic dereference the stream group without a null test.
    pushGroup(0, U"[Default]");
    pushGroup(1, U"[Default]");
    logAudioInfo();
    Vek::log(U"Started.");
}

VekAudio::~VekAudio() {
    host::BASS_Free();
    groups[0].deleteChildren();
    groups[1].deleteChildren();
    VekAudio* self = this;
    // Clears the pointer only if it still names this object, so destroying an older service leaves
    // a newer one current.
    gCurrent.compare_exchange_strong(self, nullptr);
}

void VekAudio::readSettings() {
    bNoAudio = readBool(U"bNoAudio", false) ? 1 : 0;
    // Kept within the rates an output can run at, like every value read from the settings.
    frequency = std::clamp(readInt(U"frequency", 44100), kLeastFrequency, kMostFrequency);
    bStereoPanning = readBool(U"bStereoPanning", true) ? 1 : 0;
}

std::int32_t VekAudio::listDevices() {
    Vek::log(U"Available audio devices: ");
    Vek::log(U"-1.  (default device)");
    std::int32_t count = 0;
    host::BASS_DEVICEINFO info;
    // The loop ends at the first index BASS rejects, so count is also one past the highest valid
    // index.
    for (std::uint32_t i = 0; host::BASS_GetDeviceInfo(i, &info); ++i, ++count) {
        Vek::log(format(U"^.  ^ (driver=^) flags=^ ^ ^", std::int32_t(i), deviceText(info.name), deviceText(info.driver),
                        (info.flags & host::BASS_DEVICE_ENABLED) ? U"ENABLED" : U"",
                        (info.flags & host::BASS_DEVICE_DEFAULT) ? U"DEFAULT" : U"",
                        (info.flags & host::BASS_DEVICE_INIT) ? U"INIT" : U""));
    }
    return count;
}

void VekAudio::initialiseDevice(std::int32_t deviceCount) {
    if (bNoAudio != 0) {
        Vek::log(U"Sound has been muted.");
    } else {
        Vek::log(format(U"Creating audio: ^ Hz.", frequency));
        // With a deviceCount of 3 the order is -1, 1, 2; with 0 or 1 only -1 is tried.
        bool started = false;
        // The default device first, then every real one; device 0 is the silent one.
        for (std::int32_t device = -1; device < deviceCount && !started; device = device == -1 ? 1 : device + 1) {
            Vek::log(format(U"Attempting to initialize device ^...", device));
            started = host::BASS_Init(device, std::uint32_t(frequency), 0, hWindowHandle, nullptr);
            if (started) {
                Vek::log(U"...success!");
            } else {
                Vek::log(format(U"... failed with '^'", bassErrorText(host::BASS_ErrorGetCode())));
            }
        }
        if (!started) {
            // With no working device the service turns to muted mode, so createChannel returns
            // null from here on.
            bNoAudio = 1;
        }
    }
    if (bNoAudio != 0) {
        Vek::log(U"Attempting to initialize device 0 (mute)...");
        // A device is opened even when muted, so that later BASS calls still have an initialised
        // one to work on.
        if (!host::BASS_Init(0, std::uint32_t(frequency), 0, hWindowHandle, nullptr)) {
            const VString error = bassErrorName(host::BASS_ErrorGetCode());
            assertFailed(error.c_str(), U"BASS_Init(0, frequency, 0, vek->hWindowHandle, NULL)", U"???", U"VekAudio",
                         107, kAssertionTemplate);
        }
    }
}

void VekAudio::logAudioInfo() {
    host::BASS_INFO info;
    host::BASS_GetInfo(&info);
    VString supported;
    VString missing;
    const std::pair<std::uint32_t, const char32_t*> capabilities[] = {
        {host::DSCAPS_EMULDRIVER, U" DSCAPS_EMULDRIVER"}, {host::DSCAPS_CERTIFIED, U" DSCAPS_CERTIFIED"}};
    for (const auto& [flag, name] : capabilities) {
        ((info.flags & flag) ? supported : missing) += name;
    }
    Vek::log(format(U"\t^:^", U"info.flags", supported));
    if (!missing.empty()) {
        Vek::log(format(U"\t^ ^", U"(unsupported)", missing));
    }
    const std::pair<const char32_t*, std::uint32_t> first[] = {
        {U"info.hwsize", info.hwsize},   {U"info.hwfree", info.hwfree},   {U"info.freesam", info.freesam},
        {U"info.free3d", info.free3d},   {U"info.minrate", info.minrate}, {U"info.maxrate", info.maxrate}};
    for (const auto& [name, value] : first) {
        Vek::log(format(U"\t^: ^", name, value));
    }
    Vek::log(format(U"\tinfo.eax: ^", info.eax != 0 ? U"true" : U"false"));
    const std::pair<const char32_t*, std::uint32_t> second[] = {{U"info.minbuf", info.minbuf},
                                                                {U"info.dsver", info.dsver},
                                                                {U"info.latency", info.latency},
                                                                {U"info.initflags", info.initflags},
                                                                {U"info.speakers", info.speakers}};
    for (const auto& [name, value] : second) {
        Vek::log(format(U"\t^: ^", name, value));
    }
}

VString VekAudio::bassErrorName(int code) {
    const auto& names = errorNames();
    const auto it = names.find(code);
    if (it == names.end()) {
        errorFailed(unknownErrorText(code), U"???", U"VekAudio", 213, kErrorTemplate);
    }
    return it->second;
}

VString VekAudio::bassErrorText(int code) {
    const auto& names = errorNames();
    const auto it = names.find(code);
    return it != names.end() ? VString(it->second) : unknownErrorText(code);
}

AudioGroup* VekAudio::currentGroup(std::int32_t kind) const {
    if (kind < 0 || kind > 1) {
        return nullptr;
    }
    // The group pushed last is the current one and hides those pushed before it.
    return static_cast<AudioGroup*>(groups[kind].lastChild);
}

void VekAudio::pushGroup(std::int32_t kind, const VString& name) {
    groups[kind].appendChild(new AudioGroup(name));
}

void VekAudio::update() {
    // Comes before the pruning below: a suspended record has hChannel 0 and would be marked as
    // finished if it were not given a handle again first.
    if (bResumeChannels != 0) {
        SoundChannel_Wrapper::resumeGroup(currentGroup(0), 0.0f);
        SoundChannel_Wrapper::resumeGroup(currentGroup(1), 0.0f);
        bResumeChannels = 0;
    }
    host::BASS_Update(100);
    for (std::int32_t kind = 0; kind < 2; ++kind) {
        for (ChildIterator it(currentGroup(kind), ChildIterator::kDestroyPending); it.next();) {
            auto* record = static_cast<SoundChannel_Wrapper*>(it.current);
            // Marks records whose channel was let go, has ended or is no longer known to BASS,
            // which answers with a negative time for an invalid handle. A record that resumeGroup
            // skipped still has handle 0 and goes this way too.
            if (record->hChannel == 0 || host::BASS_ChannelIsActive(record->hChannel) == host::BASS_ACTIVE_STOPPED ||
                host::BASS_ChannelBytes2Seconds(record->hChannel, 0) < 0.0) {
                record->pendingDelete = 1;
            }
        }
    }
}

void VekAudio::pauseAll(std::int32_t fromLevel, std::int32_t toLevel) {
    // The level at which channels run. When the engine ticks while paused they survive the step
    // from 3 to 2 and are suspended from 2 to 1; otherwise they are suspended from 3 to 2.
    const std::int32_t active = tickWhilePaused() ? 2 : 3;
    if (fromLevel == active && toLevel == active - 1) {
        // Has to come before BASS_Stop below, which stops the channels, so that suspendGroup would
        // record them as not playing.
        SoundChannel_Wrapper::suspendGroup(currentGroup(0), 0.0f);
        SoundChannel_Wrapper::suspendGroup(currentGroup(1), 0.0f);
    } else if (fromLevel == active - 1 && toLevel == active) {
        // Only a request: update does the work on its next call, by which time a step from 1 to 2
        // has already run BASS_Start.
        bResumeChannels = 1;
    }
    if (fromLevel == 3 && toLevel == 2) {
        host::BASS_SetConfig(host::BASS_CONFIG_GVOL_SAMPLE, 0);
        host::BASS_SetConfig(host::BASS_CONFIG_GVOL_STREAM, 0);
    } else if (fromLevel == 2 && toLevel == 3) {
        // BASS takes the global volumes as 0 to 10000, so 0.5 becomes 5000.
        host::BASS_SetConfig(host::BASS_CONFIG_GVOL_SAMPLE, std::uint32_t(sampleVolume * 10000.0f));
        host::BASS_SetConfig(host::BASS_CONFIG_GVOL_STREAM, std::uint32_t(streamVolume * 10000.0f));
    } else if (fromLevel == 2 && toLevel == 1) {
        host::BASS_Stop();
    } else if (fromLevel == 1 && toLevel == 2) {
        host::BASS_Start();
    }
}

SoundChannel_Wrapper* VekAudio::createChannel(AudioResource* resource) {
    if (bNoAudio != 0) {
        return nullptr;
    }
    auto* record = new SoundChannel_Wrapper(resource);
    std::int32_t kind = resource->kind;
    if (kind == AudioResource::kSample) {
        resource->load();
        record->hChannel = host::BASS_SampleGetChannel(resource->pHandle, 0);
    } else if (kind == AudioResource::kStream) {
        resource->load();
        record->hChannel = resource->pHandle;
    }
    AudioGroup* group = currentGroup(kind);
    if (group == nullptr) {
        // A kind without a list: the record has no handle and nowhere to live but the sample list.
        group = currentGroup(0);
    }
    // A handle handed out again: its old record goes at the next update.
    for (ChildIterator it(group, 0); it.next();) {
        auto* other = static_cast<SoundChannel_Wrapper*>(it.current);
        // The new record is not in the list yet, so it cannot match itself. A stream gives the
        // same handle as long as it stays loaded, so a second record for it retires the first.
        if (other->hChannel == record->hChannel) {
            other->pendingDelete = 1;
        }
    }
    group->appendChild(record);
    return record;
}

void VekAudio::playMusic(SoundStream* stream, float fadeSeconds) {
    AudioGroup* group = currentGroup(1);
    // Asking for the music that is already current changes nothing, so its position and any fade
    // carry on.
    if (stream == group->music) {
        return;
    }
    if (group->music != nullptr) {
        group->music->ensureLoaded();
        if (SoundChannel_Wrapper* record = group->music->findChannel()) {
            record->channelStop(0.0f);
        }
    }
    // Recorded even when no channel can be created, so the current music is known while muted too.
    group->music = stream;
    if (stream == nullptr) {
        return;
    }
    if (fadeSeconds == 0.0f) {
        stream->play(1.0f);
        return;
    }
    stream->play(0.0f);
    stream->ensureLoaded();
    if (SoundChannel_Wrapper* record = stream->findChannel()) {
        // Stores the target rather than the starting volume of 0, so a suspension during the fade
        // resumes at full volume.
        record->volume = 1.0f;
        host::BASS_ChannelSlideAttribute(record->hChannel, host::BASS_ATTRIB_VOL, 1.0f,
                                         std::uint32_t(fadeSeconds * 1000.0f));
    }
}

void VekAudio::stopMusic(float fadeSeconds) {
    AudioGroup* group = currentGroup(1);
    if (group->music == nullptr) {
        return;
    }
    group->music->ensureLoaded();
    if (SoundChannel_Wrapper* record = group->music->findChannel()) {
        record->channelStop(fadeSeconds);
    }
    // Forgotten at once even while the fade is running, so that playMusic with the same stream is
    // not turned away as already current.
    group->music = nullptr;
}
