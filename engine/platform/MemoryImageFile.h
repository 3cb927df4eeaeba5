#pragma once
// The engine's decoded image: width x height pixels of four bytes (red, green,
// blue, alpha in memory, the layout of VColor and of R8G8B8A8 textures), rows
// top first. Reads TGA, 24-bit BMP and JPEG files through the file manager and
// the pre-converted form archives keep for TGA names; writes BMP, JPEG and
// that archive form; halves, doubles, fills and composites.
//
// Every reader checks the sizes it is told against the bytes it has: a short
// or malformed file is an engine error, never a read past its end.

#include <cstdint>
#include <utility>

#include "engine/core/ByteBlock.h"
#include "engine/core/IntRect.h"
#include "engine/core/VColor.h"
#include "engine/core/VString.h"
#include "engine/platform/MemoryFile.h"

class MemoryImageFile : public MemoryFile {
public:
    // Decode only the header: sizes (and the TGA alpha flag), no pixels.
    static constexpr std::uint32_t kSizeOnly = 0x100;
    // The largest image the readers accept, in pixels; anything larger is
    // taken for damaged data rather than allocated.
    static constexpr std::int64_t kMaxPixels = std::int64_t(1) << 26;
    static constexpr std::uint32_t kMaxSide = 32767;
    // What a JPEG may cost before it is decoded. The game's own JPEGs are
    // backgrounds of at most 2048 x 960 pixels; a few bytes may declare a
    // picture a thousand times that, and every scan of a progressive file
    // passes over the whole picture again.
    static constexpr std::int64_t kMaxJpegPixels = std::int64_t(4096) * 2048;
    static constexpr std::int32_t kMaxJpegScans = 100;

    // Bytes held in image pixel buffers now (reported as "memoryimagefiles").
    static std::int32_t pixelBytesHeld;

    // A file image: decodes at once unless deferred (kDeferred while the load
    // mode is not 0).
    MemoryImageFile(const VString& path, std::uint32_t fileFlags);
    // A blank image with an alpha channel; the pixels are left uninitialised.
    MemoryImageFile(std::int32_t width, std::int32_t height);
    ~MemoryImageFile() override;

    // Decodes the file; nothing when pixels exist or there is no path.
    void load();
    void halve(bool gammaCorrect);
    void doubleSize();
    // The whole image when rect is null.
    void fillRect(const IntRect* rect, VColor colour);
    // Composites a rectangle of source over this image ("over"), clipped.
    void blit(const MemoryImageFile& source, const IntRect* sourceRect = nullptr,
              const std::pair<std::int32_t, std::int32_t>* destPos = nullptr, const IntRect* destClip = nullptr);
    void saveBmp(const VString& path) const;
    void saveJpeg(const VString& path) const;
    void writeArchiveForm(ByteBlock& block) const;

    void presentationChanged(std::int32_t from, std::int32_t to) override;
    // Frees the pixels of a file-backed image; a later load decodes again.
    void purge() override;

    // Decoders over bytes in memory (also used by the fuzz targets). Each sets
    // width, height and the pixels (unless sizeOnly) or fails with the
    // engine's error.
    void decodeTga(const std::uint8_t* data, std::int32_t size, bool sizeOnly);
    void decodeArchiveForm(const std::uint8_t* data, std::int32_t size, bool sizeOnly);
    void decodeBmp(const std::uint8_t* data, std::int32_t size);
    void decodeJpeg(const std::uint8_t* data, std::int32_t size, bool sizeOnly);

    // The archive writer's hook of the file manager: the archive form of an
    // image file, halved with gamma correction when asked.
    static void installArchiveFormWriter();

    std::uint8_t bHasAlpha = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint32_t* pPixels = nullptr;
    std::int32_t bitsPerPixel = 0;

    std::uint32_t* row(std::int32_t y) { return pPixels + static_cast<std::int64_t>(y) * width; }
    const std::uint32_t* row(std::int32_t y) const { return pPixels + static_cast<std::int64_t>(y) * width; }

private:
    // Replaces the pixel buffer (null frees it) and keeps the counter right.
    // Picks the decoder for the file's bytes by the ending of its name.
    void decode(bool sizeOnly);
    void setPixels(std::uint32_t* pixels, std::int32_t newWidth, std::int32_t newHeight);
    void freePixels();
    // A new, uncounted buffer of w x h pixels; fails for sizes out of range.
    static std::uint32_t* allocatePixels(std::int32_t w, std::int32_t h);
    void applyClassicFilter();
};
