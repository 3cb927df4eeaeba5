/*
 * Puts a full-view backdrop into a context between older items and a dialog's items, and checks
 * what it does in update, in the pointer search and in drawing. Child order carries the meaning:
 * what comes before the backdrop in the context is blocked, what comes after it stays usable.
 * Strength depends on the time gathered by update, while the mode decides what is drawn.
 * Navigation targets live in the shared input service, so a test that publishes them has to empty
 * that list itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/platform/ResourceManager.h"
#include "engine/platform/VekInput.h"
#include "engine/render/Camera.h"
#include "engine/render/Context.h"
#include "engine/render/Quad.h"
#include "engine/render/Skin.h"
#include "engine/render/gui/ModalBackdrop.h"
#include "engine/render/gui/NavigationTarget.h"
#include "engine/render/gui/SelectableRenderable.h"
#include "tests/render/RenderFixture.h"

namespace rendertest {
namespace {

// The colour of the veil at full strength. Its alpha of 176 lets part of the background through,
// so drawn pixels are compared with a blend and not with this colour itself.
const VColor kVeil{20, 32, 64, 176};

// A context with an input service, over a device whose back buffer the veil
// covers; "circleBlur:0" is a plain white 8 x 8 picture.
class ModalBackdropTest : public RenderFixture {
protected:
    // The context is built last, once the device, the resources and the input service are in
    // place. TearDown goes the other way.
    void SetUp() override {
        RenderFixture::SetUp();
        newFileManager(FileManager::kModeLoose);
        writeLooseShaders();
        startDevice();
        engine->resourceManager = &resources;
        input = std::make_unique<VekInput>();
        engine->input = input.get();
        context = std::make_unique<Context>();
    }

    // The context and its children are destroyed while the engine still points to the input
    // service and the resources. Each engine pointer is cleared before the object behind it goes
    // away, so the engine is not left with a dangling one.
    void TearDown() override {
        engine->currentContext = nullptr;
        context.reset();
        engine->input = nullptr;
        input.reset();
        engine->resourceManager = nullptr;
        RenderFixture::TearDown();
    }

    // Stays out of SetUp because one test needs the resource to be absent at first. White is used
    // so that a tint multiplied into the picture comes out as the tint itself.
    void registerCircle() {
        Texture& t = keep(new Texture(8, 8, 1, 0));
        MemoryImageFile image(8, 8);
        image.fillRect(nullptr, VColor{255, 255, 255, 255});
        t.uploadRect(image);
        resources.add(U"circleBlur:0", t.skins[0]);
    }

    // A selectable item of 20 x 20 at (x, y), pickable for the pointer.
    static SelectableRenderable* item(float x, float y) {
        auto* r = new SelectableRenderable();
        auto* skin = new Skin();
        skin->width = 20;
        skin->height = 20;
        // Marks the skin as the item's own before it is attached, since it was allocated just for
        // this item.
        r->ownsSkin = 1;
        r->pickable = 1;
        r->selectable = 1;
        r->setSkin(skin);
        r->position = Vec3f{x, y, 0};
        // The position was written directly, so the transform has to be brought up to date before
        // the item is tested or drawn.
        r->updateTransform();
        return r;
    }

    static ModalBackdrop* backdrop(std::int32_t mode) {
        auto* b = new ModalBackdrop();
        b->mode = mode;
        return b;
    }

    // Copies the positions in list order, which is publication order, so a test can compare order
    // as well as content.
    std::vector<Vec3f> targets() const {
        std::vector<Vec3f> out;
        for (ChildIterator it(&input->navigationTargets, 0); it.next();) {
            const auto* t = static_cast<const NavigationTarget*>(it.current);
            out.push_back(Vec3f{t->x, t->y, t->z});
        }
        return out;
    }

    // The context's pointer at world (x, y) for this frame, as the hit tests
    // read it.
    void pointerAt(float x, float y) {
        // A new frame number together with an equal pointerFrame marks the pointer as already
        // current. Without the matching stamp the context would fetch its own position from the
        // input service.
        ++engine->frameNumber;
        context->pointerPosition = Vec3f{x, y, 0};
        context->pointerFrame = engine->frameNumber;
    }

    // findBest improves on the candidate and score it is handed, so both start at nothing. A null
    // result means that no object claimed the pointer.
    VekBase* hovered() {
        VekBase* best = nullptr;
        float bestScore = 0.0f;
        context->findBest(best, bestScore);
        return best;
    }

    // The context drawn over a white clear, then the back buffer's pixels.
    std::unique_ptr<MemoryImageFile> drawFrame() {
        context->clearColor = VColor{255, 255, 255, 255};
        EXPECT_TRUE(graphics->beginFrame());
        context->draw();
        // The pixels are read back before present ends the frame.
        std::unique_ptr<MemoryImageFile> frame = capture();
        graphics->present();
        return frame;
    }

    // Source-over blending of one colour on an opaque pixel, rounded per channel. The veil on
    // white gives red 20 x 0.690 + 255 x 0.310 = 92.8, so 93; green becomes 101 and blue 123. The
    // alpha byte of the result stays 0.
    static std::uint32_t over(VColor src, std::uint32_t dst) {
        const float a = src.a / 255.0f;
        auto mix = [&](int s, int shift) {
            return std::uint32_t(std::lround(s * a + ((dst >> shift) & 255) * (1 - a)));
        };
        return mix(src.r, 0) | (mix(src.g, 8) << 8) | (mix(src.b, 16) << 16);
    }

    // Allows a difference of one per channel, because the device may round a blend differently
    // from over(). The alpha byte is not compared.
    static void expectNear(std::uint32_t actual, std::uint32_t expected) {
        for (int shift : {0, 8, 16})
            EXPECT_LE(std::abs(int((actual >> shift) & 255) - int((expected >> shift) & 255)), 1)
                << std::hex << actual << " vs " << expected;
    }

    ResourceManager resources;
    std::unique_ptr<VekInput> input;
    std::unique_ptr<Context> context;
};

// The backdrop takes the pointer through its score, not through a hit: hitTest stays false while
// score is 1.
TEST_F(ModalBackdropTest, IsAPlainEngineObjectThatWinsThePointer) {
    ModalBackdrop b;
    EXPECT_EQ(b.mode, 0);
    EXPECT_EQ(b.classInfo(), &VekBase::staticClassInfo());
    EXPECT_EQ(b.score(), 1.0f);
    EXPECT_FALSE(b.hitTest());
}

// The veil and circle reach full strength after half a second of updates.
TEST_F(ModalBackdropTest, FadesInOverHalfASecond) {
    struct Step {
        double dt;
        std::uint8_t veil;
        std::uint8_t circle;
    };
    // The time adds up across the rows and the strength is time / 0.5, capped at 1. After 0.25 s
    // the veil has 176 x 0.5 = 88, and the circle has 255 x 0.5 = 127.5, cut to 127. The last row
    // runs past the end and changes nothing.
    const std::vector<Step> steps = {
        {0.0, 0, 0}, {0.25, 88, 127}, {0.125, 132, 191}, {0.125, 176, 255}, {1.0, 176, 255}};
    ModalBackdrop b;
    for (const Step& s : steps) {
        b.update(0.0, s.dt);
        SCOPED_TRACE(b.timeInState);
        EXPECT_EQ(b.veilColour(), (VColor{20, 32, 64, s.veil}));
        EXPECT_EQ(b.circleColour(), (VColor{20, 32, 64, s.circle}));
    }
    // A negative time is clamped to zero strength.
    b.timeInState = -1.0;
    EXPECT_EQ(b.fade(), 0.0f);
}

// Targets published before the backdrop's update are gone; those of the
// dialog's buttons, updated after it, remain. Mode 0 blocks them as well.
TEST_F(ModalBackdropTest, RemovesTheTargetsPublishedBeforeIt) {
    for (std::int32_t mode : {2, 0}) {
        SCOPED_TRACE(mode);
        // Drops the items of the previous mode, so each pass starts from an empty context.
        context->destroyChildren();
        NavigationTarget::publish(Vec3f{5, 5, 0}); // another context, updated earlier
        context->addChild(item(-100, 0));
        context->addChild(item(100, 0));
        context->addChild(backdrop(mode));
        context->addChild(item(0, -50));
        context->addChild(item(50, -50));
        // Children update in order: two items publish, the backdrop empties the list, then the
        // last two publish again.
        context->update(0.0, 0.0);
        const std::vector<Vec3f> left = targets();
        // Targets are stored in screen coordinates, so the expected values go through the same
        // camera.
        const Vec3f a = context->pCamera->worldToScreen(Vec3f{0, -50, 0});
        const Vec3f b = context->pCamera->worldToScreen(Vec3f{50, -50, 0});
        EXPECT_EQ(left, (std::vector<Vec3f>{a, b}));
        EXPECT_EQ(findNavigationTarget(a, Vec3f{-1, 0, 0}), a) << "the screen's items are out of reach";
        EXPECT_EQ(findNavigationTarget(a, Vec3f{1, 0, 0}), b);
        // The list belongs to the input service and outlives the context's children, so it is
        // emptied before the next mode.
        input->navigationTargets.destroyChildren();
    }
}

TEST_F(ModalBackdropTest, NothingBeneathIsHovered) {
    SelectableRenderable* beneath = item(-100, 0);
    context->addChild(beneath);
    context->addChild(backdrop(0));
    SelectableRenderable* button = item(100, 0);
    context->addChild(button);

    pointerAt(-100, 0);
    VekBase* found = hovered();
    ASSERT_NE(found, nullptr);
    EXPECT_NE(found, beneath);
    // The backdrop has no class info of its own, so the base class's identifies it here.
    EXPECT_EQ(found->classInfo(), &VekBase::staticClassInfo()) << "the backdrop";
    pointerAt(100, 0);
    EXPECT_EQ(hovered(), button) << "the dialog's own items, after the backdrop, still win";
    // No item lies here, yet the backdrop still answers, so empty space is covered too.
    pointerAt(0, 200);
    EXPECT_NE(hovered(), beneath);
    EXPECT_NE(hovered(), nullptr);
}

TEST_F(ModalBackdropTest, DrawsTheVeilOverTheWholeView) {
    ModalBackdrop* b = backdrop(0);
    context->addChild(b);
    // Brings the fade to full strength first, so the white pixel below is due to the mode and not
    // to a transparent veil.
    b->update(0.0, 0.5);
    std::unique_ptr<MemoryImageFile> frame = drawFrame();
    EXPECT_EQ(frame->row(0)[0], rgba(255, 255, 255, 255)) << "mode 0 draws nothing";

    b->mode = 1;
    b->timeInState = 0.0;
    frame = drawFrame();
    EXPECT_EQ(frame->row(24)[32] & 0xFFFFFFu, 0xFFFFFFu) << "transparent right after construction";

    b->timeInState = 0.5;
    frame = drawFrame();
    const std::uint32_t veiled = over(kVeil, 0xFFFFFFu);
    // The four corners and the centre of the 64 x 48 back buffer.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {63, 0}, {0, 47}, {63, 47}, {32, 24}})
        expectNear(frame->row(y)[x], veiled);
}

TEST_F(ModalBackdropTest, Mode2AddsTheCircleAcrossTheView) {
    EXPECT_THROW(
        {
            ModalBackdrop* b = backdrop(2);
            context->addChild(b);
            drawFrame();
        },
        VekException)
        << "the circle is a required resource";
    // The backdrop of the failed draw is still a child of the context and has to go before the
    // second attempt.
    context->destroyChildren();
    registerCircle();
    ModalBackdrop* b = backdrop(2);
    context->addChild(b);
    // At this time the circle is opaque, so no white shows through and the plain tint is expected
    // at the centre and in the corner.
    b->timeInState = 0.5;
    std::unique_ptr<MemoryImageFile> frame = drawFrame();
    // The white picture, as wide as the view and taller than it, tinted with
    // the veil's colour at full strength.
    expectNear(frame->row(24)[32], rgba(20, 32, 64, 0));
    expectNear(frame->row(0)[0], rgba(20, 32, 64, 0));
    EXPECT_EQ(resources.find(U"circleBlur:0", true)->parent, nullptr) << "the resource is not taken over";
}

} // namespace
} // namespace rendertest
