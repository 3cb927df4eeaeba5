#pragma once
// Sound files built in memory for the audio tests (defined in AudioDecodeTest.cpp).

#include <cstdint>
#include <vector>

// Encodes `frames` frames of a sine (per channel its own frequency) into an Ogg Vorbis file.
std::vector<std::uint8_t> audioTestEncodeOgg(int channels, int rate, int frames, double frequency, float amplitude);
// A canonical 44-byte-header PCM WAV. `bits` goes into the header as given; a negative
// blockAlign is channels * bits / 8.
std::vector<std::uint8_t> audioTestMakeWav(int channels, int rate, int bits, const std::vector<std::uint8_t>& data,
                                           int blockAlign = -1);
