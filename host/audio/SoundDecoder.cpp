/*
 * Both entry points test the leading bytes in the same order and differ in when the decoding
 * happens. With open, Ogg data stays compressed and is decoded as it is read, while WAV data
 * becomes PCM at once; decode turns either into PCM before it returns.
 */
#include "host/audio/SoundDecoder.h"

#include "host/audio/VorbisSource.h"
#include "host/audio/WavReader.h"

#include <cstring>

namespace host {

std::unique_ptr<MixerSource> SoundDecoder::open(const std::uint8_t* bytes, std::size_t size) {
    if (VorbisSource::looksLikeOgg(bytes, size)) return std::make_unique<VorbisSource>(bytes, size);
    if (bytes && size >= 4 && std::memcmp(bytes, "RIFF", 4) == 0)
        return std::make_unique<PcmSource>(WavReader::toPcm(WavReader::parse(bytes, size)));
    throw SoundFormatError("unknown sound file format (neither Ogg Vorbis nor WAV)");
}

std::shared_ptr<PcmData> SoundDecoder::decode(const std::uint8_t* bytes, std::size_t size) {
    if (VorbisSource::looksLikeOgg(bytes, size)) {
        // The streaming source is only needed during this call, since decodeAll copies its frames.
        VorbisSource source(bytes, size);
        return PcmSource::decodeAll(source);
    }
    if (bytes && size >= 4 && std::memcmp(bytes, "RIFF", 4) == 0)
        return WavReader::toPcm(WavReader::parse(bytes, size));
    throw SoundFormatError("unknown sound file format (neither Ogg Vorbis nor WAV)");
}

}  // namespace host
