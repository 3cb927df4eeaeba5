#pragma once
// GPU texture resource: an image file cut into numbered atlas skins (quads
// ready for renderables) as its companion description says, or a blank
// texture filled one rectangle at a time. The GPU copy is created when first
// needed and dropped when the device steps down or a frame passes without it
// being drawn. Simulating 256 x 256 hardware caps GPU sizes: larger images
// are halved until they fit or split into page textures, their skins then
// made of several quads.

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/ByteBlock.h"
#include "engine/core/IntRect.h"
#include "engine/core/VString.h"
#include "engine/platform/Resource.h"
#include "host/d3d11/ComPtr.h"
#include "host/d3d11/ID3D11ShaderResourceView.h"
#include "host/d3d11/ID3D11Texture2D.h"

class MemoryImageFile;
class Skin;

class Texture : public Resource {
public:
    static constexpr std::uint32_t kAlwaysBlend = 0x01;
    static constexpr std::uint32_t kHalveToFit = 0x02;
    static constexpr std::uint32_t kLargeLimit = 0x04;
    static constexpr std::uint32_t kKeepImage = 0x08;

    // Bytes of all GPU textures now (reported as "textures").
    static std::int32_t gpuBytesHeld;

    // One skin record of an atlas description.
    struct SkinRecord {
        std::int32_t left = 0, top = 0, width = 0, height = 0;
        float originAdjustX = 0, originAdjustY = 0;
    };
    struct Description {
        std::int32_t width = 0, height = 0;
        std::uint8_t bHasAlpha = 0;
        std::vector<SkinRecord> skins;
    };

    // A file texture with its atlas skins; loads now or later by load mode.
    Texture(const VString& path, std::int32_t scale, std::uint32_t flags);
    // A blank texture with one quad over (0, 0)-(width, height).
    Texture(std::int32_t width, std::int32_t height, std::int32_t scale, std::uint32_t flags);
    ~Texture() override;

    static ClassInfo& staticClassInfo();
    ClassInfo* classInfo() const override;

    void ensureLoaded() override;
    // Copies a rectangle of the image (all of it when null) to destPos (the
    // rectangle's own corner when null).
    void uploadRect(const MemoryImageFile& image, const IntRect* sourceRect = nullptr,
                    const std::pair<std::int32_t, std::int32_t>* destPos = nullptr);
    MemoryImageFile* getImage();
    Skin* skinAt(float t) const;
    void presentationChanged(std::int32_t from, std::int32_t to) override;
    void purge() override;

    // The byte form of a description (".preload"), and its checked reading.
    static ByteBlock writeDescription(const Description& description);
    static Description parseDescription(const ByteBlock& block);

    std::int32_t scale = 1;
    std::int32_t logicalWidth = 0;
    std::int32_t logicalHeight = 0;
    std::int32_t contentWidth = 0;
    std::int32_t contentHeight = 0;
    std::vector<Skin*> skins;
    std::uint8_t bAlphaBlend = 0;
    VekBase* pPages = nullptr;
    VString name;
    std::int32_t lastUsedFrame = -1;
    std::int32_t gpuWidth = 0;
    std::int32_t gpuHeight = 0;
    std::int32_t downscale = 1;
    MemoryImageFile* pImage = nullptr;
    VString path;
    std::uint32_t flags = 0;
    std::uint8_t diskOnly = 0;
    std::uint8_t bHalveOnLoad = 0;
    host::ComPtr<host::ID3D11Texture2D> dx_texture;
    host::ComPtr<host::ID3D11ShaderResourceView> dx_textureView;

private:
    void createGpuTexture(std::int32_t width, std::int32_t height, std::uint32_t createFlags, bool sizeOnly);
    void releaseGpuTexture();
    Description readDescription();
    Description describeLooseImage();
    void buildSkins(const Description& description);
    void splitIntoPages(std::int32_t imageWidth, std::int32_t imageHeight);
    void loadPixels();
    void uploadPages(const MemoryImageFile& image);
    Texture* page(std::int32_t index) const;

    // Page stepping of a split texture (see splitIntoPages).
    std::int32_t stepX = 0, stepY = 0, splitX = 0, splitY = 0;
    std::int32_t imageWidth = 0, imageHeight = 0;
};
