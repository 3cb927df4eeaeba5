/*
 * Turns an image file, or a blank area of a given size, into Direct3D 11 textures and the quads
 * that show frames of it. Construction needs only a description (size, alpha, frame rectangles) to
 * fix the sizes and build the skins; GPU memory and pixels come from ensureLoaded, at once or
 * later. An image above the simulated hardware limit is either halved until it fits or cut into
 * page textures kept under pPages. The GPU side can be released and is rebuilt by the next
 * ensureLoaded, so sizes and skins must not depend on it being present.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>

#include "engine/core/ClassInfo.h"
#include "engine/core/FatalError.h"
#include "engine/core/Format.h"
#include "engine/core/MemoryIniFile.h"
#include "engine/core/NameHash.h"
#include "engine/core/VFile.h"
#include "engine/core/Vek.h"
#include "engine/platform/FileManager.h"
#include "engine/platform/MemoryFile.h"
#include "engine/platform/FrameCounter.h"
#include "engine/platform/MemoryImageFile.h"
#include "engine/platform/VekGraphics.h"
#include "engine/render/Quad.h"
#include "engine/render/TiledQuadSkin.h"

// Sum over all textures of width x height x 4 bytes, raised in createGpuTexture and lowered in
// releaseGpuTexture.
std::int32_t Texture::gpuBytesHeld = 0;

namespace {

// The size test must come first: the subtraction is only meaningful when the text is at least as
// long as the ending.
bool endsWithText(const VString& text, const char32_t* ending) {
    const VString tail(ending);
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Assembles the value from little-endian bytes, so neither the alignment of p nor the byte order
// of the machine matters. The bytes are widened to unsigned first because shifting a high byte by
// 24 could overflow a signed int.
std::int32_t readI32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(p[0] | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
                                     (std::uint32_t(p[3]) << 24));
}
void putI32(std::uint8_t* p, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        p[i] = std::uint8_t(v >> (8 * i));
}
// Copies the bit pattern instead of converting the number, so a float written by putF32 comes back
// exactly.
float readF32(const std::uint8_t* p) {
    const std::uint32_t bits = static_cast<std::uint32_t>(readI32(p));
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}
void putF32(std::uint8_t* p, float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    putI32(p, static_cast<std::int32_t>(bits));
}

// Without a graphics object the answer is false, and textures then keep the exact size of their
// image.
bool simulating256() { return vek->graphics != nullptr && vek->graphics->bSimulate256x256TextureHW != 0; }

// Below 256 the size grows to the next power of two, from 256 up to the next multiple of 256, and
// the limit caps both. With a limit of 512, 100 gives 128, 300 gives 512 and 600 gives 512 as
// well; a result smaller than n tells the constructor that the image does not fit.
std::int32_t hardwareSize(std::int32_t n, std::int32_t limit) {
    std::int32_t size;
    if (n < 256) {
        size = 1;
        while (size < n)
            size *= 2;
    } else {
        size = (n + 255) / 256 * 256;
    }
    return std::min(size, limit);
}

// The skin record of section "Skin k" of an atlas ini.
Texture::SkinRecord readSkinSection(MemoryIniFile& ini, std::int32_t k) {
    const VString section = format(U"Skin ^", k);
    Texture::SkinRecord r;
    r.left = parseInt(ini.getString(section, U"left"));
    r.top = parseInt(ini.getString(section, U"top"));
    r.width = parseInt(ini.getString(section, U"width"));
    r.height = parseInt(ini.getString(section, U"height"));
    // The decimal key wins over the integer key when both are present; with neither, the
    // adjustment is 0.
    auto adjust = [&](const char32_t* decimalKey, const char32_t* integerKey) {
        if (ini.hasKey(section, decimalKey)) {
            // The skin is placed by it and the archive's description keeps it
            // as a float, which refuses anything that is no finite number.
            const double value = ini.getDouble(section, decimalKey);
            VEK_ASSERT(std::isfinite(value) && std::fabs(value) <= FLT_MAX);
            return static_cast<float>(value);
        }
        if (ini.hasKey(section, integerKey))
            return static_cast<float>(parseInt(ini.getString(section, integerKey)));
        return 0.0f;
    };
    r.originAdjustX = adjust(U"origin_adjust2_x", U"origin_adjust_x");
    r.originAdjustY = adjust(U"origin_adjust2_y", U"origin_adjust_y");
    return r;
}

} // namespace

ClassInfo& Texture::staticClassInfo() {
    static ClassInfo record(classNameHash(U"Texture"), U"Texture", &VekBase::staticClassInfo(), sizeof(Texture),
                            nullptr);
    return record;
}

ClassInfo* Texture::classInfo() const { return &staticClassInfo(); }

// Works from the description alone up to the load mode test. The order matters: createGpuTexture
// sets the GPU and logical sizes that buildSkins divides by, and splitIntoPages replaces the quads
// that buildSkins made.
Texture::Texture(const VString& imagePath, std::int32_t textureScale, std::uint32_t createFlags)
    : scale(textureScale), path(imagePath), flags(createFlags) {
    FileManager& files = *vek->fileManager;
    diskOnly = files.diskOnly;
    // Decided once here, because describeLooseImage, loadPixels and getImage must all agree on
    // whether coordinates refer to the halved image.
    bHalveOnLoad = (scale == 1 && files.mode != FileManager::kModeArchive && endsWithText(path, U".tga")) ? 1 : 0;
    pPages = new VekBase();
    addChild(pPages);
    const Description description = readDescription();
    bAlphaBlend = (flags & kAlwaysBlend) != 0 ? 1 : description.bHasAlpha;
    imageWidth = description.width;
    imageHeight = description.height;
    // Computes sizes only; no GPU memory is taken yet.
    createGpuTexture(imageWidth, imageHeight, flags, true);
    if (imageWidth <= gpuWidth && imageHeight <= gpuHeight) {
        buildSkins(description);
    } else if ((flags & kHalveToFit) != 0) {
        // Only counts the halvings that loadPixels will carry out later. An image 1000 wide on a
        // 256 wide texture goes 500, 250, so downscale becomes 4.
        std::int32_t w = imageWidth, h = imageHeight;
        while (w > gpuWidth || h > gpuHeight) {
            w /= 2;
            h /= 2;
            downscale *= 2;
        }
        // The logical size grows by the same factor, so frame rectangles in full image pixels
        // still give correct UVs. At scale 1 in the example above, 256 x 4 = 1024, and 1000 / 1024
        // equals 250 / 256.
        logicalWidth *= downscale;
        logicalHeight *= downscale;
        buildSkins(description);
    } else {
        // Of these quads only the pixel rectangle and the origin survive; splitIntoPages replaces
        // each one with a tiled skin.
        buildSkins(description);
        splitIntoPages(imageWidth, imageHeight);
    }
    // The kept copy is deferred: getImage loads its pixels on first use.
    if ((flags & kKeepImage) != 0)
        pImage = new MemoryImageFile(path, MemoryFile::kDeferred);
    // In the other load modes the pixels wait until something calls ensureLoaded.
    if (vek->loadMode == 0)
        ensureLoaded();
    else
        files.verify(path, true);
}

// Makes a texture without a file, also used for the pages of a split image. It starts with one
// quad over the whole area, and there is no path to reload from, so only a kept image can restore
// its pixels after a release.
Texture::Texture(std::int32_t width, std::int32_t height, std::int32_t textureScale, std::uint32_t createFlags)
    : scale(textureScale), flags(createFlags) {
    bAlphaBlend = 1;
    pPages = new VekBase();
    addChild(pPages);
    createGpuTexture(width, height, flags, true);
    // This constructor neither halves nor splits, so the requested size has to fit the hardware
    // size.
    VEK_ASSERT(width <= gpuWidth && height <= gpuHeight);
    imageWidth = width;
    imageHeight = height;
    auto* quad = new Quad();
    quad->texture = this;
    quad->setPixelRect(IntRect(0, 0, width, height));
    skins.push_back(quad);
    if ((flags & kKeepImage) != 0) {
        // Has the GPU size, which may be larger than the requested size, so that loadPixels can
        // upload it whole.
        pImage = new MemoryImageFile(gpuWidth, gpuHeight);
        pImage->fillRect(nullptr, VColor{0, 0, 0, 0});
    }
}

// Skins in the list are owned here. For a page that includes the tiles splitIntoPages appended,
// which the tiled skins of the parent texture also point to.
Texture::~Texture() {
    delete pImage;
    for (Skin* skin : skins)
        delete skin;
    releaseGpuTexture();
}

// Derives the GPU size from the content size and, unless sizeOnly is set, creates the texture and
// its view without pixels. It also resets downscale and the logical size, so a caller that halves
// the image has to apply the factor again afterwards.
void Texture::createGpuTexture(std::int32_t width, std::int32_t height, std::uint32_t createFlags, bool sizeOnly) {
    contentWidth = width;
    contentHeight = height;
    gpuWidth = width;
    gpuHeight = height;
    if (simulating256()) {
        // The limit counts pixels and grows with scale, so a texture of scale 2 may have 512
        // pixels a side where one of scale 1 has 256.
        const std::int32_t limit = ((createFlags & kLargeLimit) != 0 ? 512 : 256) * scale;
        gpuWidth = hardwareSize(width, limit);
        gpuHeight = hardwareSize(height, limit);
    }
    if (!sizeOnly) {
        // Reloading one page recreates its siblings too, and those may still hold a texture.
        // Releasing it first keeps gpuBytesHeld from counting it twice.
        releaseGpuTexture();
        VekGraphics& g = *vek->graphics;
        host::D3D11_TEXTURE2D_DESC textureDesc;
        // Direct3D rejects a texture with a zero side, so an empty image still gets one pixel.
        textureDesc.Width = static_cast<host::UINT>(std::max(gpuWidth, 1));
        textureDesc.Height = static_cast<host::UINT>(std::max(gpuHeight, 1));
        textureDesc.MipLevels = 1;
        textureDesc.ArraySize = 1;
        textureDesc.Format = host::DXGI_FORMAT_R8G8B8A8_UNORM;
        textureDesc.Usage = host::D3D11_USAGE_DEFAULT;
        textureDesc.BindFlags = host::D3D11_BIND_SHADER_RESOURCE;
        VEK_CHECK_RESULT(g.dx_device->CreateTexture2D(&textureDesc, nullptr, dx_texture.ReleaseAndGetAddressOf()),
                         U"vek->graphics->dx_device->CreateTexture2D( &textureDesc, NULL, "
                         U"dx_texture.ReleaseAndGetAddressOf() )");
        host::D3D11_SHADER_RESOURCE_VIEW_DESC textureViewDesc;
        textureViewDesc.Format = host::DXGI_FORMAT_R8G8B8A8_UNORM;
        VEK_CHECK_RESULT(g.dx_device->CreateShaderResourceView(dx_texture.Get(), &textureViewDesc,
                                                               dx_textureView.ReleaseAndGetAddressOf()),
                         U"vek->graphics->dx_device->CreateShaderResourceView( dx_texture.Get(), &textureViewDesc, "
                         U"dx_textureView.ReleaseAndGetAddressOf() )");
        gpuBytesHeld += gpuWidth * gpuHeight * 4;
    }
    downscale = 1;
    // World units rather than pixels: 512 pixels at scale 2 give 256.
    logicalWidth = gpuWidth / scale;
    logicalHeight = gpuHeight / scale;
}

void Texture::releaseGpuTexture() {
    // The early return makes repeated calls harmless to gpuBytesHeld, which is lowered once for
    // each texture created.
    if (!dx_texture)
        return;
    dx_textureView = nullptr;
    dx_texture = nullptr;
    gpuBytesHeld -= gpuWidth * gpuHeight * 4;
}

// Layout, little-endian: a 20 byte header (format number, width, height, alpha byte, frame count),
// then 24 bytes per frame. Three frames take 20 + 3 x 24 = 92 bytes. Any change here must be
// matched in parseDescription.
ByteBlock Texture::writeDescription(const Description& d) {
    ByteBlock block;
    block.resize(20 + 24 * static_cast<std::int32_t>(d.skins.size()));
    // Gives the three bytes after the alpha flag a fixed value, since nothing below writes them.
    std::memset(block.pData, 0, static_cast<std::size_t>(block.size));
    putI32(block.pData, 2);
    putI32(block.pData + 4, d.width);
    putI32(block.pData + 8, d.height);
    block.pData[12] = d.bHasAlpha;
    putI32(block.pData + 16, static_cast<std::int32_t>(d.skins.size()));
    std::uint8_t* p = block.pData + 20;
    for (const SkinRecord& r : d.skins) {
        putI32(p, r.left);
        putI32(p + 4, r.top);
        putI32(p + 8, r.width);
        putI32(p + 12, r.height);
        putF32(p + 16, r.originAdjustX);
        putF32(p + 20, r.originAdjustY);
        p += 24;
    }
    return block;
}

// Reads what writeDescription produced and asserts each value before it is used, so a truncated or
// damaged block stops here instead of yielding impossible rectangles.
Texture::Description Texture::parseDescription(const ByteBlock& block) {
    VEK_ASSERT(block.size >= 20);
    VEK_ASSERT(readI32(block.pData) == 2);
    Description d;
    d.width = readI32(block.pData + 4);
    d.height = readI32(block.pData + 8);
    d.bHasAlpha = block.pData[12];
    const std::int32_t n = readI32(block.pData + 16);
    // Dividing the remaining size by 24 bounds the count without computing n * 24, which could
    // overflow for a bad n.
    VEK_ASSERT(d.width >= 0 && d.height >= 0 && n >= 0 && n <= (block.size - 20) / 24);
    // No image reader accepts a larger image; a texture cut into pages for
    // the hardware limit would otherwise make pages without end.
    constexpr auto kMaxSide = static_cast<std::int32_t>(MemoryImageFile::kMaxSide);
    VEK_ASSERT(d.width <= kMaxSide && d.height <= kMaxSide &&
               std::int64_t(d.width) * d.height <= MemoryImageFile::kMaxPixels);
    const std::uint8_t* p = block.pData + 20;
    for (std::int32_t k = 0; k < n; ++k, p += 24) {
        SkinRecord r;
        r.left = readI32(p);
        r.top = readI32(p + 4);
        r.width = readI32(p + 8);
        r.height = readI32(p + 12);
        r.originAdjustX = readF32(p + 16);
        r.originAdjustY = readF32(p + 20);
        // Every frame lies inside the image it cuts.
        VEK_ASSERT(r.left >= 0 && r.top >= 0 && r.width >= 0 && r.height >= 0 && r.left <= d.width - r.width &&
                   r.top <= d.height - r.height && std::isfinite(r.originAdjustX) && std::isfinite(r.originAdjustY));
        d.skins.push_back(r);
    }
    return d;
}

// Builds the description from the image header and the optional ini beside the image. Without
// sections in the ini, one frame covers the whole image. Rectangles are checked in full size
// pixels and only then divided, so the result matches the image after halving.
Texture::Description Texture::describeLooseImage() {
    Description d;
    std::int32_t w = 0, h = 0;
    {
        // The inner scope drops the header reader as soon as the size and alpha flag are copied
        // out.
        MemoryImageFile header(path, MemoryImageFile::kSizeOnly | MemoryFile::kOverride);
        w = header.width;
        h = header.height;
        d.bHasAlpha = header.bHasAlpha;
    }
    MemoryIniFile ini(path + U".ini", MemoryIniFile::kOptional | MemoryIniFile::kDisk | MemoryIniFile::kOverride);
    const std::int32_t divisor = bHalveOnLoad ? 2 : 1;
    // An odd side could not be halved without losing a pixel row or column.
    VEK_ASSERT(w % divisor == 0);
    VEK_ASSERT(h % divisor == 0);
    if (ini.sections.empty()) {
        ini.setInt(U"Skin 0", U"left", 0);
        ini.setInt(U"Skin 0", U"top", 0);
        ini.setInt(U"Skin 0", U"width", w);
        ini.setInt(U"Skin 0", U"height", h);
    }
    d.width = w / divisor;
    d.height = h / divisor;
    // Frames are looked up as Skin 0 to Skin n - 1, so the sections must be numbered from 0
    // without gaps.
    const auto n = static_cast<std::int32_t>(ini.sections.size());
    for (std::int32_t k = 0; k < n; ++k) {
        SkinRecord r = readSkinSection(ini, k);
        VEK_ASSERT(r.left >= 0 && r.top >= 0 && r.width >= 0 && r.height >= 0 && r.left <= w - r.width &&
                   r.top <= h - r.height);
        // Integer division drops the remainder, so a left edge at 5 becomes 2, while the origin
        // adjustments below keep their fraction.
        r.left /= divisor;
        r.top /= divisor;
        r.width /= divisor;
        r.height /= divisor;
        r.originAdjustX /= float(divisor);
        r.originAdjustY /= float(divisor);
        d.skins.push_back(r);
    }
    return d;
}

// With archives the stored description is used and the image itself is not opened. Otherwise it is
// derived from the loose files, and creation mode also writes it out so that an archive can supply
// it later.
Texture::Description Texture::readDescription() {
    FileManager& files = *vek->fileManager;
    if (files.readsArchives()) {
        MemoryFile preload(path + U".preload", 0);
        return parseDescription(preload.block);
    }
    const Description d = describeLooseImage();
    if (files.mode == FileManager::kModeCreation && files.diskOnly == 0) {
        const ByteBlock block = writeDescription(d);
        {
            // The scope ends the writer before the same path is opened for reading below.
            VFile out(VFile::kModeWrite, path + U".preload");
            if (out.lastErrno == 0)
                out.write(block.pData, static_cast<std::uint32_t>(block.size));
        }
        MemoryFile recorded(path + U".preload", 0);
        MemoryIniFile note(path + U".wadcreate", MemoryIniFile::kEmpty);
        note.setBool(U"WAD", U"bShouldHalve", bHalveOnLoad != 0);
        note.save();
    }
    return d;
}

void Texture::buildSkins(const Description& d) {
    // The size in pixels that UVs are measured against. It includes downscale, so r can stay in
    // undivided image pixels even when the image gets halved to fit.
    const float sw = float(logicalWidth) * float(scale);
    const float sh = float(logicalHeight) * float(scale);
    for (const SkinRecord& r : d.skins) {
        auto* quad = new Quad();
        quad->texture = this;
        quad->sizeFromTexture();
        // Adjustments are in pixels and are divided by scale to get world units. The origin is
        // subtracted when drawing, so a positive x adjustment moves the picture right; y has the
        // opposite sign because skin space points up, and a positive value moves the picture down.
        quad->origin.x -= r.originAdjustX / float(scale);
        quad->origin.y += r.originAdjustY / float(scale);
        quad->pixelRect = IntRect(r.left, r.top, r.left + r.width, r.top + r.height);
        quad->uvRect[0] = float(quad->pixelRect.left) / sw;
        quad->uvRect[1] = float(quad->pixelRect.top) / sh;
        quad->uvRect[2] = float(quad->pixelRect.right) / sw;
        quad->uvRect[3] = float(quad->pixelRect.bottom) / sh;
        quad->sizeFromTexture();
        skins.push_back(quad);
    }
}

Texture* Texture::page(std::int32_t index) const { return static_cast<Texture*>(pPages->childAt(index)); }

// Cuts a W x H image into equally sized pages and rebuilds each skin from one quad per page it
// touches. The pages get no pixels here; uploadPages fills them later and relies on the same steps
// and row by row order.
void Texture::splitIntoPages(std::int32_t W, std::int32_t H) {
    // Serves both as a flag and as the border width in pixels: a split axis shifts page content by
    // 1, an unsplit axis by 0.
    splitX = W > gpuWidth ? 1 : 0;
    splitY = H > gpuHeight ? 1 : 0;
    // Room for the border is taken from a split axis. A 256 pixel page at scale 1 advances by 254,
    // so an image 600 wide starts pages at 0, 254 and 508.
    stepX = splitX ? gpuWidth - 2 * scale : gpuWidth;
    stepY = splitY ? gpuHeight - 2 * scale : gpuHeight;
    // A step of zero or less would keep the loops below from ending.
    VEK_ASSERT(stepX > 0 && stepY > 0);
    for (std::int32_t y = 0; y < H; y += stepY) {
        for (std::int32_t x = 0; x < W; x += stepX) {
            auto* p = new Texture(gpuWidth, gpuHeight, scale, 0);
            pPages->addChild(p);
            p->name = format(U"^@(^,^)", path, x, y);
            p->bAlphaBlend = bAlphaBlend;
        }
    }
    // Rounds up: for 600 pixels and a step of 254, 599 / 254 + 1 = 3. Page (row, column) is then
    // child row * 3 + column.
    const std::int32_t pagesPerRow = (W - 1) / stepX + 1;
    for (Skin*& skin : skins) {
        auto* old = static_cast<Quad*>(skin);
        const IntRect r = old->pixelRect;
        const std::int32_t px0 = r.left / stepX, py0 = r.top / stepY;
        // The right edge is exclusive, hence the - 1: a frame ending exactly at 254 does not reach
        // into the second page. The minimum of 1 keeps an empty frame at one tile; left = right =
        // 254 would otherwise give 0 columns.
        const std::int32_t columns = std::max(1, (r.right - 1) / stepX - px0 + 1);
        const std::int32_t rows = std::max(1, (r.bottom - 1) / stepY - py0 + 1);
        auto* tiled = new TiledQuadSkin(columns, rows);
        for (std::int32_t j = 0; j < rows; ++j) {
            for (std::int32_t i = 0; i < columns; ++i) {
                const std::int32_t pc = px0 + i, pr = py0 + j;
                // Moves the frame into page coordinates, cuts it to the page and adds the border.
                // With a step of 254, a frame from 200 to 300 becomes 201 to 255 in the first page
                // and 1 to 47 in the second, 54 + 46 = 100 pixels in all.
                const std::int32_t x0 = std::clamp(r.left - pc * stepX, 0, stepX) + splitX;
                const std::int32_t x1 = std::clamp(r.right - pc * stepX, 0, stepX) + splitX;
                const std::int32_t y0 = std::clamp(r.top - pr * stepY, 0, stepY) + splitY;
                const std::int32_t y1 = std::clamp(r.bottom - pr * stepY, 0, stepY) + splitY;
                Texture* target = page(pagesPerRow * pr + pc);
                VEK_ASSERT(target != nullptr);
                auto* quad = new Quad();
                quad->texture = target;
                quad->sizeFromTexture();
                quad->setPixelRect(IntRect(x0, y0, x1, y1));
                // The page's list takes ownership of the tile; the tiled skin receives the same
                // pointer on the next line.
                target->skins.push_back(quad);
                tiled->quads[static_cast<std::size_t>(j * columns + i)] = quad;
            }
        }
        // Runs once all the tiles are in place. The origin is then taken from the old quad, which
        // carries over the adjustments made in buildSkins.
        tiled->layout();
        tiled->origin = old->origin;
        delete old;
        skin = tiled;
    }
}

// Creates the missing GPU textures and fills them. Called on a page, it climbs to the texture that
// owns the image, since only that one can read the pixels, and reloads all of its pages together.
void Texture::ensureLoaded() {
    if (dx_texture)
        return;
    Texture* owner = this;
    // The direct parent of a page is the pPages node, so the owning texture is two levels up.
    while (owner->parent != nullptr && owner->parent->parent != nullptr) {
        auto* up = dynamic_cast<Texture*>(owner->parent->parent);
        if (!up)
            break;
        owner = up;
        if (owner->dx_texture)
            return;
    }
    // A texture with pages gets no GPU texture of its own; its pages hold the pixels.
    if (owner->pPages->childCount == 0)
        owner->createGpuTexture(owner->contentWidth, owner->contentHeight, owner->flags, false);
    for (BasicLink* node = owner->pPages->firstChild; node; node = node->next) {
        auto* p = static_cast<Texture*>(node);
        p->createGpuTexture(p->contentWidth, p->contentHeight, p->flags, false);
    }
    // Must come after creation: uploadRect calls ensureLoaded again, which returns at once only
    // because the target texture now exists.
    owner->loadPixels();
}

// Gets the image from the file or the kept copy and uploads it whole, halved or in pages. With
// neither source it returns and leaves the new GPU texture unfilled.
void Texture::loadPixels() {
    std::unique_ptr<MemoryImageFile> loaded;
    MemoryImageFile* image = nullptr;
    if (!path.empty()) {
        FileManager& files = *vek->fileManager;
        const std::uint8_t saved = files.diskOnly;
        // Loading may happen long after construction, so the setting recorded then is put back for
        // this read. Both the normal path and the exception path restore the shared value.
        files.diskOnly = diskOnly;
        try {
            loaded = std::make_unique<MemoryImageFile>(path, MemoryFile::kOverride);
        } catch (...) {
            files.diskOnly = saved;
            throw;
        }
        files.diskOnly = saved;
        if (bHalveOnLoad)
            loaded->halve(true);
        image = loaded.get();
    } else if (pImage) {
        image = getImage();
    } else {
        return;
    }
    if (image->width <= gpuWidth && image->height <= gpuHeight && pPages->childCount == 0) {
        uploadRect(*image);
        return;
    }
    if ((flags & kHalveToFit) != 0) {
        // createGpuTexture has just reset downscale to 1, so this repeats the factor found in the
        // constructor and the UVs of the skins stay valid.
        while (image->width > gpuWidth || image->height > gpuHeight) {
            image->halve(false);
            downscale *= 2;
        }
        logicalWidth *= downscale;
        logicalHeight *= downscale;
        uploadRect(*image);
        return;
    }
    uploadPages(*image);
}

// Walks the pages in the order splitIntoPages created them. Each page receives its own part of the
// image plus one pixel of its neighbours on a split axis, so filtering across a page seam sees the
// right colours.
void Texture::uploadPages(const MemoryImageFile& image) {
    const std::int32_t W = image.width, H = image.height;
    std::int32_t index = 0;
    for (std::int32_t y = 0; y < H; y += stepY) {
        for (std::int32_t x = 0; x < W; x += stepX, ++index) {
            Texture* p = page(index);
            if (!p)
                return;
            // For an image 600 wide with a step of 254, the pages take columns 0 to 255, 253 to
            // 509 and 507 to 600, right ends exclusive.
            const IntRect source(std::max(x - splitX, 0), std::max(y - splitY, 0),
                                 std::min(std::min(x + stepX, W) + splitX, W),
                                 std::min(std::min(y + stepY, H) + splitY, H));
            // The first page has no neighbour on that side, so its content starts at 1 and leaves
            // column 0 for the repeated edge.
            const std::int32_t dx = x - splitX < 0 ? 1 : 0;
            const std::int32_t dy = y - splitY < 0 ? 1 : 0;
            const std::pair<std::int32_t, std::int32_t> at{dx, dy};
            p->uploadRect(image, &source, &at);
            // Pages on the image's edge repeat the edge into their border,
            // so that filtering at the edge sees the edge's own colour.
            const std::int32_t w = source.width(), h = source.height();
            auto copy = [&](const IntRect& from, std::int32_t toX, std::int32_t toY) {
                const std::pair<std::int32_t, std::int32_t> to{toX, toY};
                // A strip that would fall outside the page is skipped, since uploadRect asserts
                // that its target fits.
                if (toX >= 0 && toY >= 0 && toX + from.width() <= p->gpuWidth && toY + from.height() <= p->gpuHeight)
                    p->uploadRect(image, &from, &to);
            };
            if (x - splitX < 0)
                copy(IntRect(source.left, source.top, source.left + 1, source.bottom), dx - 1, dy);
            if (y - splitY < 0)
                copy(IntRect(source.left, source.top, source.right, source.top + 1), dx, dy - 1);
            // True for the last page of a split axis. In the 600 pixel example that page is 93
            // wide, so image column 599 is repeated at page column 93.
            if (std::min(x + stepX, W) + splitX > W)
                copy(IntRect(source.right - 1, source.top, source.right, source.bottom), dx + w, dy);
            if (std::min(y + stepY, H) + splitY > H)
                copy(IntRect(source.left, source.bottom - 1, source.right, source.bottom), dx, dy + h);
        }
    }
}

// Copies a rectangle of the image into the GPU texture; without a rectangle it takes the whole
// image, and without a target position it keeps the source position. Empty rectangles are ignored
// after loading.
void Texture::uploadRect(const MemoryImageFile& image, const IntRect* sourceRect,
                         const std::pair<std::int32_t, std::int32_t>* destPos) {
    // An unloaded texture is first filled from its own source, so the new pixels land on top of
    // that content.
    ensureLoaded();
    IntRect source(0, 0, image.width, image.height);
    if (sourceRect) {
        // After halving, image pixels and texture pixels no longer correspond, so only a whole
        // image may be uploaded.
        VEK_ASSERT(downscale == 1);
        source = *sourceRect;
    }
    if (source.width() <= 0 || source.height() <= 0)
        return;
    VEK_ASSERT(source.left >= 0 && source.top >= 0 && source.right <= image.width && source.bottom <= image.height);
    const std::int32_t x = destPos ? destPos->first : source.left;
    const std::int32_t y = destPos ? destPos->second : source.top;
    VEK_ASSERT(x >= 0 && y >= 0 && x + source.width() <= gpuWidth && y + source.height() <= gpuHeight);
    VekGraphics& g = *vek->graphics;
    host::D3D11_BOX box;
    box.left = static_cast<host::UINT>(x);
    box.top = static_cast<host::UINT>(y);
    box.front = 0;
    // The right and bottom of a D3D11 box are exclusive, like those of IntRect.
    box.right = static_cast<host::UINT>(x + source.width());
    box.bottom = static_cast<host::UINT>(y + source.height());
    box.back = 1;
    // The pointer starts at the first source pixel, while the row pitch stays that of the full
    // image, 4 bytes per pixel, so each row skips the pixels outside the rectangle.
    g.dx_context->UpdateSubresource(dx_texture.Get(), 0, &box, image.row(source.top) + source.left,
                                    static_cast<host::UINT>(image.width) * 4, 0);
    countFrame(kTextureUploads);
}

// Requires a texture created with kKeepImage. A deferred image is loaded on the first call and
// halved if needed, so its pixels match the frame rectangles.
MemoryImageFile* Texture::getImage() {
    VEK_ASSERT(pImage != nullptr);
    if (!pImage->pPixels) {
        pImage->load();
        if (bHalveOnLoad)
            pImage->halve(false);
    }
    return pImage;
}

// Maps t from 0 to 1 onto the frames in equal parts. With 4 frames, 0.5 gives frame 2; 1.0 would
// give 4 and is held at 3. Values outside the range are clamped, and an empty list gives null.
Skin* Texture::skinAt(float t) const {
    const auto n = static_cast<std::int32_t>(skins.size());
    if (n == 0)
        return nullptr;
    const std::int32_t index = std::min(static_cast<std::int32_t>(float(n) * std::clamp(t, 0.0f, 1.0f)), n - 1);
    return skins[static_cast<std::size_t>(index)];
}

void Texture::presentationChanged(std::int32_t from, std::int32_t to) {
    // Only the GPU side goes; the skins and sizes stay, and the next ensureLoaded builds the
    // texture again.
    if (from == 2 && to == 1)
        releaseGpuTexture();
}

// Keeps a texture used in the current or the previous frame. At frame 100, a last use in frame 99
// keeps it and one in frame 98 releases it.
void Texture::purge() {
    if (lastUsedFrame < vek->frameNumber - 1)
        releaseGpuTexture();
}
