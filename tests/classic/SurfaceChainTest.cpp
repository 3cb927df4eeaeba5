/*
 * Checks how a chain loads numbered pictures and links them into animations. The fixture writes
 * the frames to a scratch folder, the chain loads them from a common prefix, and link then sets
 * the next pointers that decide what follows a frame. Fatal errors arrive as exceptions, so the
 * tests can read their place and text.
 */
#include "tests/classic/SurfaceTestDisplay.h"

#include "classic/engine/SurfaceChain.h"

using namespace classic;
using namespace classic::testing;

namespace {

struct ChainFixture : ::testing::Test {
    TestDisplay display;
    ScratchDir dir;

    // Frame i is 4 + i pixels wide, so a surface's width tells which file it came from: frame 2 is
    // 6 wide. The result is the prefix, without the "_2.bmp" part.
    std::string frames(const std::vector<int>& numbers) {
        for (int i : numbers)
            writeBmp(dir.path / ("gfx/anim_" + std::to_string(i) + ".bmp"), 4 + i, 2, [](int, int) { return 0xFFFFFFu; });
        return dir / "gfx/anim";
    }
    static std::vector<int> nextIndices(SurfaceChain& chain) {
        std::vector<int> out;
        for (Surface* s : chain.surfaces) {
            // Stays -1 when next is null or points outside the chain.
            int at = -1;
            for (int i = 0; i < chain.count; ++i)
                if (chain.surfaces[static_cast<std::size_t>(i)] == s->next)
                    at = i;
            out.push_back(at);
        }
        return out;
    }
};

} // namespace

TEST_F(ChainFixture, LoadsNumberedFramesUntilTheFirstGap) {
    const std::string prefix = frames({0, 1, 2, 4});
    SurfaceChain chain(&display, prefix);
    EXPECT_EQ(chain.count, 3);
    EXPECT_EQ(display.lines.back(), "[" + prefix + "] Loaded total of 3 surfaces.");
    EXPECT_EQ(chain.getSurf(2)->width, 6);
    EXPECT_EQ(chain.getSurf(2)->hotX, 3);
    EXPECT_EQ(chain.getSurf(1)->next, chain.getSurf(1));
    try {
        chain.getSurf(3);
        FAIL();
    } catch (const FatalError& e) {
        EXPECT_EQ(e.where, "SurfaceChain::getSurf()");
        EXPECT_STREQ(e.what(), "Requested surface 3, only 3 present");
    }
    EXPECT_THROW(chain.getSurf(-1), FatalError);
}

TEST_F(ChainFixture, MissingFrameZeroIsFatalEvenWithLaterFrames) {
    const std::string prefix = frames({1, 2});
    try {
        SurfaceChain chain(&display, prefix);
        FAIL();
    } catch (const FatalError& e) {
        EXPECT_EQ(e.where, "SurfaceChain::SurfaceChain()");
        EXPECT_EQ(std::string(e.what()), "Could not find any images (tried " + prefix + "_0.bmp)");
        EXPECT_EQ(e.code, -1);
    }
}

TEST_F(ChainFixture, LinkModesEndHoldOrLoop) {
    struct Case {
        int mode, start, n;
        std::vector<int> next;
    };
    // Mode 0 ends in null, 2 loops back to start, and 1, like the unknown 7, holds the last frame.
    // An n of -1 runs to the end and a larger one is cut: start 3 with n 10 links just 3 and 4.
    const Case cases[] = {
        {2, 0, -1, {1, 2, 3, 4, 0}},  {1, 1, -1, {0, 2, 3, 4, 4}}, {0, 0, -1, {1, 2, 3, 4, -1}},
        {2, 1, 2, {0, 2, 1, 3, 4}},   {2, 3, 10, {0, 1, 2, 4, 3}}, {7, 0, -1, {1, 2, 3, 4, 4}},
        {0, 4, 1, {0, 1, 2, 3, -1}},
    };
    const std::string prefix = frames({0, 1, 2, 3, 4});
    for (const Case& c : cases) {
        // Frames outside the linked range keep pointing at themselves, so a chain reused from an
        // earlier case would carry its links over.
        SurfaceChain chain(&display, prefix);
        chain.link(c.mode, c.start, c.n);
        EXPECT_EQ(nextIndices(chain), c.next) << "mode " << c.mode << " start " << c.start << " n " << c.n;
    }
}

TEST_F(ChainFixture, SingleFrameLoopPointsAtItselfAndSettingsReachEveryFrame) {
    SurfaceChain chain(&display, frames({0}));
    chain.link(2, 0, -1);
    EXPECT_EQ(chain.getSurf(0)->next, chain.getSurf(0));
    SurfaceChain three(&display, frames({0, 1, 2}));
    three.setHotSpot(1);
    three.setCollisionScale(0.75);
    for (Surface* s : three.surfaces) {
        // Anchor 1 is the bottom left; y equals the height of 2, one past the last row.
        EXPECT_EQ(s->hotX, 0);
        EXPECT_EQ(s->hotY, 2);
        EXPECT_EQ(s->collisionScale, 0.75);
    }
}
