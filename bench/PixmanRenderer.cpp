/*
 * Composites a benchmark scene in software into a pixel buffer owned by the renderer. Texels are
 * premultiplied once, when an image is built, and each frame then sends the sprites in list order
 * through composite, which either copies straight across or sets an inverse affine transform on
 * the source image. The source images are shared between sprites, so composite sets their
 * transform and repeat mode on each call.
 */
#include "bench/PixmanRenderer.h"

#include <algorithm>
#include <cmath>

namespace bench {
namespace {

// R, G, B, A bytes to pixman's premultiplied a8r8g8b8 words.
std::vector<std::uint32_t> premultiplied(const std::vector<std::uint32_t>& rgba)
{
    // Red moves from the low byte to bits 16 to 23, and adding 127 before dividing rounds to
    // nearest. For 0x800000C8, red 200 at alpha 128 gives (25600 + 127) / 255 = 100, so the result
    // is 0x80640000.
    std::vector<std::uint32_t> out(rgba.size());
    for (std::size_t i = 0; i < rgba.size(); ++i) {
        const std::uint32_t p = rgba[i];
        const std::uint32_t a = p >> 24;
        auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
        out[i] = a << 24 | mul(p & 0xFF) << 16 | mul(p >> 8 & 0xFF) << 8 | mul(p >> 16 & 0xFF);
    }
    return out;
}

pixman_image_t* imageOf(std::vector<std::uint32_t>& bits, int w, int h)
{
    // pixman uses the caller's memory without copying it, so the vector must outlive the image and
    // must not reallocate meanwhile.
    return pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, bits.data(), w * 4);
}

} // namespace

PixmanRenderer::PixmanRenderer(bool bilinear) : bilinear_(bilinear)
{
    targetBits_.assign(static_cast<std::size_t>(kWidth) * kHeight, 0);
    target_ = imageOf(targetBits_, kWidth, kHeight);
    backgroundBits_ = premultiplied(backgroundTexels());
    background_ = imageOf(backgroundBits_, 256, 256);
    pixman_image_set_filter(background_, bilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
}

PixmanRenderer::~PixmanRenderer()
{
    // texture_ stays null until the first setScene. The images go here, before the member vectors
    // that hold their pixels are destroyed.
    if (texture_)
        pixman_image_unref(texture_);
    pixman_image_unref(background_);
    pixman_image_unref(target_);
}

void PixmanRenderer::setScene(Scene s)
{
    scene_ = s;
    sprites_ = sceneSprites(s);
    // The old image is released before textureBits_ is replaced, as it points into that storage.
    if (texture_)
        pixman_image_unref(texture_);
    const int n = sceneTextureSize(s);
    textureBits_ = premultiplied(sceneTexture(s));
    texture_ = imageOf(textureBits_, n, n);
    pixman_image_set_filter(texture_, bilinear_ ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
}

void PixmanRenderer::composite(pixman_image_t* source, int size, const Sprite& s, pixman_op_t op)
{
    // The sprite's top left on whole pixels, and the target's pixels it covers.
    const bool unscaled = s.degrees == 0 && s.w == size && s.h == size && s.repeatX == 1 && s.repeatY == 1;
    if (unscaled) {
        // An unscaled sprite, pixman's own fastest case: composited straight
        // across, without a transform, at the nearest whole pixel.
        const int left = static_cast<int>(std::lround(s.x - s.w / 2)), top = static_cast<int>(std::lround(s.y - s.h / 2));
        // An earlier sprite may have left a transform or repeat mode on this shared image.
        pixman_image_set_transform(source, nullptr);
        pixman_image_set_repeat(source, PIXMAN_REPEAT_NONE);
        // Clipped pixels are skipped in the source too: with left = -10 and size 32, 22 columns
        // are drawn, starting at source column 10.
        const int x0 = std::max(0, left), y0 = std::max(0, top);
        const int x1 = std::min(kWidth, left + size), y1 = std::min(kHeight, top + size);
        if (x1 > x0 && y1 > y0)
            pixman_image_composite32(op, source, nullptr, target_, x0 - left, y0 - top, 0, 0, x0, y0, x1 - x0, y1 - y0);
        return;
    }
    // Destination pixel centre -> texel: undo the placement, rotation and scale.
    const double rad = s.degrees * 3.14159265358979 / 180.0;
    const double c = std::cos(rad), sn = std::sin(rad);
    // Texels per target pixel: a 64-texel texture drawn once across 128 pixels gives 0.5.
    const double kx = size * s.repeatX / s.w, ky = size * s.repeatY / s.h;
    pixman_f_transform f;
    f.m[0][0] = c * kx, f.m[0][1] = sn * kx;
    f.m[1][0] = -sn * ky, f.m[1][1] = c * ky;
    // The offsets send the sprite's centre to the middle of the repeated texture. With that 0.5
    // scale, no rotation and s.x = 200, the offset is 32 - 100 = -68, so x = 136 maps to texel 0
    // and x = 264 to 64.
    f.m[0][2] = size * s.repeatX / 2.0 - (f.m[0][0] * s.x + f.m[0][1] * s.y);
    f.m[1][2] = size * s.repeatY / 2.0 - (f.m[1][0] * s.x + f.m[1][1] * s.y);
    f.m[2][0] = f.m[2][1] = 0, f.m[2][2] = 1;
    pixman_transform t;
    pixman_transform_from_pixman_f_transform(&t, &f);
    pixman_image_set_transform(source, &t);
    // Without repeat, samples outside the texture are transparent, so under OVER the box's empty
    // corners leave the target unchanged.
    pixman_image_set_repeat(source, s.repeatX != 1 || s.repeatY != 1 ? PIXMAN_REPEAT_NORMAL : PIXMAN_REPEAT_NONE);
    // The rotated sprite's bounding box on the target.
    const double ex = (std::fabs(c) * s.w + std::fabs(sn) * s.h) / 2, ey = (std::fabs(sn) * s.w + std::fabs(c) * s.h) / 2;
    const int x0 = std::max(0, static_cast<int>(std::floor(s.x - ex))), y0 = std::max(0, static_cast<int>(std::floor(s.y - ey)));
    const int x1 = std::min(kWidth, static_cast<int>(std::ceil(s.x + ex))), y1 = std::min(kHeight, static_cast<int>(std::ceil(s.y + ey)));
    // Source and target origins are equal because the transform expects target coordinates.
    if (x1 > x0 && y1 > y0)
        pixman_image_composite32(op, source, nullptr, target_, x0, y0, 0, 0, x0, y0, x1 - x0, y1 - y0);
}

void PixmanRenderer::drawFrame()
{
    // A background over the whole target: no clear, as the other renderers.
    if (!hasBackground(scene_)) {
        // pixman colours have 16 bits per channel, so 0xFFFF is full alpha.
        pixman_color_t black = {0, 0, 0, 0xFFFF};
        pixman_box32_t all = {0, 0, kWidth, kHeight};
        pixman_image_fill_boxes(PIXMAN_OP_SRC, target_, &black, 1, &all);
    }
    for (std::size_t i = 0; i < sprites_.size(); ++i) {
        const bool background = hasBackground(scene_) && i == 0;
        composite(background ? background_ : texture_, background ? 256 : sceneTextureSize(scene_), sprites_[i],
                  background ? PIXMAN_OP_SRC : PIXMAN_OP_OVER);
    }
}

} // namespace bench
