#pragma once
// A benchmark scene drawn with pixman (the compositor under cairo) into a
// 1280 x 720 image: each sprite an OVER composite of its premultiplied
// texture through an affine transform, nearest or bilinear filtering, or
// without a transform when it is drawn at its own size unturned.

#include "bench/BenchScenes.h"

#include <pixman.h>

#include <vector>

namespace bench {

class PixmanRenderer {
public:
    explicit PixmanRenderer(bool bilinear);
    ~PixmanRenderer();
    PixmanRenderer(const PixmanRenderer&) = delete;
    PixmanRenderer& operator=(const PixmanRenderer&) = delete;
    void setScene(Scene s);
    void drawFrame();

private:
    void composite(pixman_image_t* source, int size, const Sprite& s, pixman_op_t op);

    bool bilinear_;
    std::vector<std::uint32_t> targetBits_, textureBits_, backgroundBits_;
    pixman_image_t* target_ = nullptr;
    pixman_image_t* texture_ = nullptr;
    pixman_image_t* background_ = nullptr;
    Scene scene_ = Scene::Sprites2000;
    std::vector<Sprite> sprites_;
};

} // namespace bench
