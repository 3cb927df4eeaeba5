#include "engine/render/Camera.h"

#include <bit>
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/Matrix4.h"
#include "engine/platform/VekGraphics.h"
#include "tests/platform/GraphicsFixture.h"

namespace {

using platformtest::GraphicsFixture;

void expectMatrix(const Matrix4& actual, const float (&expected)[16]) {
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(actual.m[i], expected[i]) << "element " << i;
}

class CameraTest : public GraphicsFixture {};

} // namespace

TEST(MatrixLookAt, BuildsALeftHandedView) {
    const float eye[3] = {10, 20, -320}, target[3] = {10, 20, 0}, up[3] = {0, 1, 0};
    expectMatrix(Matrix4::lookAt(eye, target, up), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -10, -20, 320, 1});
    // Looking along +x: the side axis is -z.
    const float origin[3] = {0, 0, 0}, ahead[3] = {5, 0, 0};
    expectMatrix(Matrix4::lookAt(origin, ahead, up), {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 1});
    // No direction at all: zero except the corner.
    expectMatrix(Matrix4::lookAt(eye, eye, up), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
}

TEST_F(CameraTest, DefaultPlaceShowsTheViewOneUnitPerPixel) {
    start();
    Camera camera;
    EXPECT_EQ(camera.eye, (Vec3f{0, 0, -320}));
    EXPECT_EQ(camera.viewEye, (Vec3f{0, 0, -320}));
    EXPECT_FLOAT_EQ(camera.aspect, 0.75f);
    const Matrix4 p = camera.projection();
    EXPECT_EQ(p.at(0, 0), 1.0f);
    EXPECT_EQ(p.at(1, 1), 1.3333334f);
    EXPECT_EQ(p.at(2, 2), std::bit_cast<float>(0x3F800008u));
    EXPECT_EQ(p.at(3, 2), -std::bit_cast<float>(0x3F800008u));
    EXPECT_EQ(p.at(2, 3), 1.0f);
    EXPECT_EQ(p.at(3, 3), 0.0f);
    EXPECT_EQ(camera.worldToScreen({0, 0, 0}), (Vec3f{320, 240, 0}));
    EXPECT_EQ(camera.worldToScreen({10.5f, -3.25f, 0}), (Vec3f{330.5f, 236.75f, 0}));
    // The view width is read at each call; the camera's own numbers stay.
    graphics->gameWidth = 1280;
    EXPECT_EQ(camera.worldToScreen({0, 0, 0}), (Vec3f{640, 480, 0}));
    EXPECT_EQ(camera.eye.z, -320.0f);
}

TEST_F(CameraTest, SnapsTowardZeroOnlyWhenAsked) {
    start();
    Camera camera;
    const struct {
        float x;
        std::uint8_t snap;
        float drawn;
    } cases[] = {{100.9f, 1, 100.0f}, {100.9f, 0, 100.9f}, {-0.5f, 1, 0.0f}, {-2.7f, 1, -2.0f}};
    for (const auto& c : cases) {
        camera.eye = {c.x, c.x, -320};
        camera.target = {c.x, 7.5f, 3.25f};
        camera.bSnapToPixel = c.snap;
        camera.update(0.0, 0.0);
        EXPECT_EQ(camera.viewEye.x, c.drawn);
        EXPECT_EQ(camera.viewEye.y, c.drawn);
        EXPECT_EQ(camera.viewEye.z, -320.0f);
        EXPECT_EQ(camera.viewTarget.x, c.drawn);
        EXPECT_EQ(camera.viewTarget.z, 3.25f);
        // The screen mapping uses the unsnapped eye: d = 323.25, s = 1.
        EXPECT_FLOAT_EQ(camera.worldToScreen({c.x, c.x, 0}).x, 323.25f);
    }
}

TEST_F(CameraTest, RollTurnsTheUpDirection) {
    start();
    Camera camera;
    camera.roll = 1.5707964f;
    camera.update(0.0, 0.0);
    const Matrix4 view = camera.view();
    // up = (1, cos(pi/2) in single precision, 0); side = up x forward.
    EXPECT_FLOAT_EQ(view.at(0, 0), std::cos(1.5707964f));
    EXPECT_FLOAT_EQ(view.at(1, 0), -1.0f);
    EXPECT_FLOAT_EQ(view.at(0, 1), 1.0f);
}

TEST_F(CameraTest, DrawSetsBothMatricesAndCountsTheProjection) {
    VekGraphics& g = startWithDevice();
    ASSERT_TRUE(g.dx_context);
    g.statisticsEnabled = true;
    const std::int32_t uploads = g.statistics.projectionMatrixUploads;
    Camera camera;
    camera.eye = {12.75f, -4.5f, -320};
    camera.target = {12.75f, -4.5f, 0};
    camera.update(0.0, 0.0);
    camera.draw();
    EXPECT_EQ(g.statistics.projectionMatrixUploads, uploads + 1);
    const Matrix4 projection = camera.projection(), view = camera.view();
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(g.projectionMatrix.m[i], projection.m[i]) << i;
        EXPECT_EQ(g.viewMatrix.m[i], view.m[i]) << i;
    }
    EXPECT_EQ(g.viewMatrix.at(3, 0), -12.0f); // drawn from the snapped eye
    EXPECT_EQ(g.viewMatrix.at(3, 1), 4.0f);
    EXPECT_EQ(g.viewMatrix.at(3, 2), 320.0f);
}
