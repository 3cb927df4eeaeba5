#pragma once

// BASS-style audio calls over the host mixer. Devices: 0 is the silent output that always starts,
// 1 and up are the real outputs (1 is the system default), −1 picks the default. Positions and lengths
// are bytes of 16-bit PCM in the data's own channel count. Every call sets the calling thread's error
// code (BASS_ErrorGetCode); calls may come from any thread.

#include "host/audio/BassDefs.h"

#include <cstdint>
#include <memory>

namespace host {

class AudioBackend;
class Mixer;

std::uint32_t BASS_GetVersion();
int BASS_ErrorGetCode();

bool BASS_SetConfig(std::uint32_t option, std::uint32_t value);
std::uint32_t BASS_GetConfig(std::uint32_t option);  // 0xFFFFFFFF for an unknown option

bool BASS_GetDeviceInfo(std::uint32_t device, BASS_DEVICEINFO* info);
bool BASS_Init(int device, std::uint32_t freq, std::uint32_t flags, const void* window, const void* clsid);
bool BASS_Free();
bool BASS_GetInfo(BASS_INFO* info);
bool BASS_Update(std::uint32_t length);
bool BASS_Start();
bool BASS_Stop();

HSAMPLE BASS_SampleLoad(bool mem, const void* file, std::uint64_t offset, std::uint32_t length, std::uint32_t max,
                        std::uint32_t flags);
bool BASS_SampleGetInfo(HSAMPLE handle, BASS_SAMPLE* info);
bool BASS_SampleFree(HSAMPLE handle);
HCHANNEL BASS_SampleGetChannel(HSAMPLE handle, std::uint32_t flags);

HSTREAM BASS_StreamCreateFile(bool mem, const void* file, std::uint64_t offset, std::uint64_t length,
                              std::uint32_t flags);
bool BASS_StreamFree(HSTREAM handle);

bool BASS_ChannelPlay(std::uint32_t handle, bool restart);
bool BASS_ChannelStop(std::uint32_t handle);
std::uint32_t BASS_ChannelIsActive(std::uint32_t handle);
bool BASS_ChannelSetAttribute(std::uint32_t handle, std::uint32_t attrib, float value);
bool BASS_ChannelGetAttribute(std::uint32_t handle, std::uint32_t attrib, float* value);
bool BASS_ChannelSlideAttribute(std::uint32_t handle, std::uint32_t attrib, float value, std::uint32_t time);
bool BASS_ChannelIsSliding(std::uint32_t handle, std::uint32_t attrib);
// Lengths and positions in bytes; −1 on failure (callers test for a negative value).
std::int64_t BASS_ChannelGetLength(std::uint32_t handle, std::uint32_t mode);
std::int64_t BASS_ChannelGetPosition(std::uint32_t handle, std::uint32_t mode);
bool BASS_ChannelSetPosition(std::uint32_t handle, std::uint64_t pos, std::uint32_t mode);
double BASS_ChannelBytes2Seconds(std::uint32_t handle, std::uint64_t pos);  // negative on failure
std::int64_t BASS_ChannelSeconds2Bytes(std::uint32_t handle, double pos);  // −1 on failure

// Where real outputs come from (SDL2 unless replaced; tests install a scripted backend). Takes effect
// at the next BASS_Init; null restores SDL2.
void setAudioBackend(std::unique_ptr<AudioBackend> backend);
// The mixer of the initialised device, null before BASS_Init: tests render it into memory.
Mixer* bassMixer();
// Volume group of the mixer for each kind of channel.
constexpr int bassSampleGroup = 0;
constexpr int bassStreamGroup = 1;

}  // namespace host
