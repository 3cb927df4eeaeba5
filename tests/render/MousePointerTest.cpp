/*
 * Drives a pointer made of a lower sprite and an overlay that is trimmed to show how much
 * background loading is done. Each update takes the position from the current context, the
 * visibility from the input mode and the progress from the number of children under the engine's
 * root object. The largest count seen so far is the base of the fraction, so the order of queue
 * sizes and updates matters in these tests. Tests that fill the queue empty it again at their end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/platform/ResourceManager.h"
#include "engine/platform/VekInput.h"
#include "engine/render/Context.h"
#include "engine/render/Quad.h"
#include "engine/render/SpriteRectSkin.h"
#include "engine/render/gui/MousePointer.h"
#include "tests/render/RenderFixture.h"

namespace rendertest {
namespace {

// Opaque primary colours survive drawing unchanged, so the drawn frame can be compared exactly.
const std::uint32_t kPointerRed = rgba(255, 0, 0, 255);
const std::uint32_t kPointerBlue = rgba(0, 0, 255, 255);

// A 16 x 8 texture: a red 8 x 8 lower sprite and a blue 8 x 8 overlay, both
// with their hot spot at the top-left corner; the pointer's context is not
// part of the background-load queue (the engine's root object's children).
class MousePointerTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        newFileManager(FileManager::kModeLoose);
        writeLooseShaders();
        startDevice();
        engine->resourceManager = &resources;
        input = std::make_unique<VekInput>();
        engine->input = input.get();
        // Input mode 1 shows the pointer and mode 2 hides it, so tests start with it visible.
        input->inputMode = 1;
        context = std::make_unique<Context>();
        // The pointer's update reads its position from the engine's current context, so one must
        // be set before update is called.
        engine->currentContext = context.get();
    }

    void TearDown() override {
        // Cleared first, so that the engine does not refer to the context while it is being
        // destroyed.
        engine->currentContext = nullptr;
        context.reset();
        engine->input = nullptr;
        input.reset();
        engine->resourceManager = nullptr;
        RenderFixture::TearDown();
    }

    void registerSprites() {
        Texture& t = keep(new Texture(16, 8, 1, 0));
        MemoryImageFile image(16, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x)
                image.row(y)[x] = x < 8 ? kPointerRed : kPointerBlue;
        t.uploadRect(image);
        // The skins that came with the texture are replaced by two quads, one for each half of the
        // picture.
        for (Skin* s : t.skins)
            delete s;
        t.skins.clear();
        for (int i = 0; i < 2; ++i) {
            auto* q = new Quad();
            q->texture = &t;
            // Sprite 0 covers x 0 to 8 and sprite 1 covers x 8 to 16.
            q->setPixelRect(IntRect(8 * i, 0, 8 * i + 8, 8));
            // The origin is measured from the centre of the 8 x 8 quad: 4 left and 4 up is its
            // top-left corner.
            q->origin = Vec3f{-4, 4, 0};
            t.skins.push_back(q);
        }
        resources.add(U"mousePointer:0", t.skins[0]);
        resources.add(U"mousePointer:1", t.skins[1]);
    }

    // The queue of background loads holds n entries.
    void setQueue(int n) {
        while (engine->rootObject->childCount < n)
            engine->rootObject->addChild(new VekBase());
        while (engine->rootObject->childCount > n)
            delete engine->rootObject->lastChild;
    }

    // The context's pointer for this frame, without asking the input service.
    void pointerAt(Vec3f p) {
        ++engine->frameNumber;
        context->pointerPosition = p;
        context->pointerFrame = engine->frameNumber;
    }

    static SpriteRectSkin& overlaySkin(MousePointer& m) { return *static_cast<SpriteRectSkin*>(m.overlay.pSkin); }
    // The number of pixel rows cut from the top of the overlay: 0 shows it whole, and the full
    // height of 8 shows nothing of it.
    static int topInset(MousePointer& m) {
        SpriteRectSkin& s = overlaySkin(m);
        return s.pixelRect.top - s.source->pixelRect.top;
    }

    ResourceManager resources;
    std::unique_ptr<VekInput> input;
    std::unique_ptr<Context> context;
};

TEST_F(MousePointerTest, BuiltOnBothAtlasSkins) {
    // Has to run before the sprites are registered, because it checks the failure when the first
    // one is missing.
    EXPECT_NE(fatalText([] { MousePointer m; }).find("Could not find resource 'mousePointer:0'."), std::string::npos);
    registerSprites();
    MousePointer m;
    EXPECT_EQ(m.pSkin, resources.find(U"mousePointer:0", true));
    // The lower sprite is the shared resource itself and is not owned. The overlay owns its skin,
    // a wrapper with a rectangle of its own, so trimming leaves the shared sprite as it is.
    EXPECT_EQ(m.ownsSkin, 0);
    EXPECT_EQ(m.overlay.ownsSkin, 1);
    EXPECT_EQ(overlaySkin(m).source, resources.find(U"mousePointer:1", true));
    EXPECT_EQ(overlaySkin(m).pixelRect, IntRect(8, 0, 16, 8)) << "the overlay's own region, untrimmed";
    EXPECT_EQ(overlaySkin(m).origin, (Vec3f{-4, 4, 0}));
    EXPECT_EQ(m.shownFraction, 0.0f);
    EXPECT_EQ(m.peakPending, 0);
    EXPECT_EQ(m.classInfo(), &Renderable::staticClassInfo());
    EXPECT_EQ(m.overlay.parent, nullptr) << "a member, not a child";
}

TEST_F(MousePointerTest, FollowsTheContextPointerFlatAndIsHiddenForTouch) {
    registerSprites();
    MousePointer m;
    // A nearly transparent start value, so the check below shows that update restores full alpha.
    m.color.a = 9;
    // The depth of 33 must be dropped: the pointer is placed at z = 0.
    pointerAt(Vec3f{12.5f, -7, 33});
    m.update(0.0, 0.016);
    EXPECT_EQ(m.position, (Vec3f{12.5f, -7, 0}));
    EXPECT_EQ(m.overlay.position, m.position);
    // Subtracting the origin of -4 moves the quad's centre 4 to the right, to 16.5, which puts its
    // left edge at 12.5.
    EXPECT_EQ(m.worldMatrix.at(3, 0), 12.5f + 4) << "the hot spot sits on the pointer";
    EXPECT_EQ(m.color.a, 255);
    EXPECT_EQ(m.overlay.color.a, 255);
    EXPECT_EQ(m.hidden, 0);
    EXPECT_EQ(m.timeInState, 0.0) << "the engine object's own update is not run";

    input->inputMode = 2;
    pointerAt(Vec3f{-3, 4, 0});
    m.update(0.0, 0.016);
    EXPECT_EQ(m.hidden, 1);
    EXPECT_EQ(m.position, (Vec3f{-3, 4, 0})) << "still follows while hidden";
    input->inputMode = 1;
    // Visibility is worked out again on each update, so going back to mode 1 is enough to show the
    // pointer.
    m.update(0.0, 0.016);
    EXPECT_EQ(m.hidden, 0);

    // Through the input service: the context's own refresh is used.
    input->mousePosition = Vec3f{320, 240, 0};
    // Only the frame number advances here. The stored pointer is now out of date, which makes the
    // context read the mouse position from the input service.
    ++engine->frameNumber;
    m.update(0.0, 0.016);
    const Vec3f expected = context->getPointerPosition();
    EXPECT_EQ(m.position, expected);
}

// The overlay shows the loaded fraction from the bottom up while the queue
// empties; once seen empty (or empty at the first update) it stays whole.
TEST_F(MousePointerTest, OverlayTracksTheBackgroundLoadQueue) {
    registerSprites();
    struct Step {
        int queued;
        int peak;
        float shown;
        int topInset;
    };
    // The fraction is 1 - queued / peak and the inset is the hidden part of 8 rows. With 30 of 40
    // left, 0.25 is shown and 6 rows are cut. A rise to 60 sets a new peak and drops the fraction
    // to 0; 45 of 60 gives 0.25 again. After the queue was empty, 20 and 10 leave the fraction at
    // 1.
    const std::vector<Step> steps = {{40, 40, 0.0f, 8}, {30, 40, 0.25f, 6}, {10, 40, 0.75f, 2},
                                     {60, 60, 0.0f, 8}, {45, 60, 0.25f, 6}, {0, 60, 1.0f, 0},
                                     {20, 60, 1.0f, 0}, {10, 60, 1.0f, 0}};
    MousePointer m;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        setQueue(steps[i].queued);
        pointerAt(Vec3f{});
        m.update(0.0, 0.016);
        EXPECT_EQ(m.peakPending, steps[i].peak);
        EXPECT_FLOAT_EQ(m.shownFraction, steps[i].shown);
        EXPECT_EQ(topInset(m), steps[i].topInset);
        // The bottom edge stays where the whole overlay has it.
        const SpriteRectSkin& s = overlaySkin(m);
        // The bottom vertex stays 8 below the hot spot at every trim, so only the top edge moves.
        EXPECT_FLOAT_EQ(s.vertexBuffer.vertices[2].y - s.origin.y, -8.0f);
    }
    setQueue(0);
}

TEST_F(MousePointerTest, NothingQueuedAtTheFirstUpdateMeansFinished) {
    registerSprites();
    MousePointer m;
    pointerAt(Vec3f{});
    // With nothing queued there is no peak to divide by, and the fraction goes straight to 1.
    m.update(0.0, 0.016);
    EXPECT_EQ(m.shownFraction, 1.0f);
    setQueue(5);
    m.update(0.0, 0.016);
    EXPECT_EQ(m.shownFraction, 1.0f) << "later loads no longer show";
    // The peak is still recorded after the fraction has settled.
    EXPECT_EQ(m.peakPending, 5);
    EXPECT_EQ(topInset(m), 0);
    setQueue(0);
}

// The worked case: 40 then 30 queued on a 32-pixel-high overlay.
TEST_F(MousePointerTest, TrimOfATallOverlay) {
    // Has its own texture, as the shared helper's sprites are only 8 pixels high.
    Texture& t = keep(new Texture(16, 32, 1, 0));
    auto* lower = new Quad();
    lower->texture = &t;
    lower->setPixelRect(IntRect(0, 0, 8, 32));
    auto* upper = new Quad();
    upper->texture = &t;
    upper->setPixelRect(IntRect(8, 0, 16, 32));
    t.skins.push_back(lower);
    t.skins.push_back(upper);
    resources.add(U"mousePointer:0", lower);
    resources.add(U"mousePointer:1", upper);
    MousePointer m;
    for (int queued : {40, 30}) {
        setQueue(queued);
        pointerAt(Vec3f{});
        m.update(0.0, 0.016);
    }
    // A quarter is loaded, so 8 of the 32 rows show and 24 are cut.
    EXPECT_EQ(topInset(m), 24);
    setQueue(10);
    m.update(0.0, 0.016);
    // With 10 of 40 left, 24 rows show and 8 are cut.
    EXPECT_EQ(topInset(m), 8);
    // A rise that stays below the peak of 40 does not replace it.
    setQueue(15);
    m.update(0.0, 0.016);
    EXPECT_EQ(m.peakPending, 40);
    setQueue(0);
}

// Half loaded: the red lower sprite shows above, the blue overlay's lower
// half below, with the hot spot (top-left corner) on the pointer.
TEST_F(MousePointerTest, DrawnFrame) {
    registerSprites();
    MousePointer m;
    setQueue(8);
    pointerAt(Vec3f{-4, 6, 0});
    // This update records the peak of 8. Without it the 4 entries below would count as the peak
    // and nothing of the overlay would show.
    m.update(0.0, 0.016);
    setQueue(4);
    m.update(0.0, 0.016);
    ASSERT_EQ(topInset(m), 4);
    engine->currentContext = nullptr; // drawn in pixel space, not through the context's camera
    beginPixelFrame();
    m.draw();
    std::unique_ptr<MemoryImageFile> frame = capture();
    graphics->present();
    for (int y = -3; y < 7; ++y) {
        for (int x = -5; x < 5; ++x) {
            // The pointer at (-4, 6) is the top-left corner, so the sprite covers x -4 to 3 and y
            // -2 to 5. The lower four rows, y below 2, are blue.
            const bool inside = x >= -4 && x < 4 && y >= -2 && y < 6;
            const std::uint32_t expected = !inside ? rgba(0, 0, 0, 255) : (y >= 2 ? kPointerRed : kPointerBlue);
            EXPECT_EQ(at(*frame, x, y), expected) << x << "," << y;
        }
    }

    input->inputMode = 2;
    // The update needs the context again, while drawing in pixel space needs it gone.
    engine->currentContext = context.get();
    m.update(0.0, 0.016);
    engine->currentContext = nullptr;
    beginPixelFrame();
    m.draw();
    frame = capture();
    graphics->present();
    // This pixel was blue in the first frame, so black shows that the pointer was skipped.
    EXPECT_EQ(at(*frame, 0, 0), rgba(0, 0, 0, 255)) << "hidden for touch";
    setQueue(0);
}

} // namespace
} // namespace rendertest
