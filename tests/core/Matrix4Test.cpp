/*
 * Pins down the conventions of Matrix4: elements are stored row after row, vectors are rows, so a
 * translation sits in the last row, and a.multiply(out, b) applies a before b. Matrices are built
 * by fromRows in storage order and compared element by element by expectNear, where a tolerance of
 * 0 demands equal values. General inverses are checked by multiplying them back, so those cases
 * rely on multiply being right.
 */
#include "engine/core/Matrix4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Nothing checks the count: more than 16 values would write past the array, and fewer leave the
// remaining elements as the constructor left them.
Matrix4 fromRows(std::initializer_list<float> values) {
    Matrix4 matrix;
    int i = 0;
    for (float v : values) {
        matrix.m[i++] = v;
    }
    return matrix;
}

Matrix4 identity() {
    Matrix4 matrix;
    matrix.setIdentity();
    return matrix;
}

void expectNear(const Matrix4& actual, const Matrix4& expected, float tolerance) {
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(actual.m[i], expected.m[i], tolerance) << "element [" << i / 4 << "][" << i % 4 << "]";
    }
}

TEST(Matrix4Test, IdentityIsStoredRowAfterRow) {
    const Matrix4 matrix = identity();
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            EXPECT_EQ(matrix.at(row, column), row == column ? 1.0f : 0.0f);
        }
    }
}

TEST(Matrix4Test, MultiplyAppliesThisFirstForRowVectors) {
    // A translation by (1, 2, 3) then a scale by 2: the point (0, 0, 0) ends at (2, 4, 6).
    const Matrix4 translate = fromRows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1});
    const Matrix4 scale = fromRows({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1});
    Matrix4 product;
    translate.multiply(product, scale);
    expectNear(product, fromRows({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 2, 4, 6, 1}), 0.0f);
}

TEST(Matrix4Test, MultiplyGeneralAndInPlace) {
    const Matrix4 a = fromRows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    const Matrix4 b = fromRows({2, 0, 1, 0, 0, 1, 0, 3, 1, 0, 0, 1, 0, 2, 1, 0});
    // The first row, for example: 1*2 + 3*1 = 5, 2*1 + 4*2 = 10, 1*1 + 4*1 = 5 and 2*3 + 3*1 = 9.
    const Matrix4 expected = fromRows({5, 10, 5, 9, 17, 22, 13, 25, 29, 34, 21, 41, 41, 46, 29, 57});
    Matrix4 out;
    a.multiply(out, b);
    expectNear(out, expected, 0.0f);
    Matrix4 inPlace = a;
    // Here the output is also the left operand, so multiply must not overwrite elements it has yet
    // to read.
    inPlace.multiply(inPlace, b);
    expectNear(inPlace, expected, 0.0f);
}

struct InversionCase {
    const char* name;
    Matrix4 source;
};

TEST(Matrix4Test, InvertGivesAMatrixWhoseProductIsTheIdentity) {
    const float c = std::cos(0.7f);
    const float s = std::sin(0.7f);
    const InversionCase cases[] = {
        {"identity", identity()},
        {"translate-rotate-scale", fromRows({2 * c, 2 * s, 0, 0, -3 * s, 3 * c, 0, 0, 0, 0, 0.5f, 0, 10, -20, 5, 1})},
        {"general", fromRows({4, 7, 2, 3, 0, 5, 1, 8, 3, 2, 9, 1, 6, 1, 4, 7})},
        // [0][1] larger than [0][0]: the first column exchange.
        {"z rotation by 90", fromRows({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})},
        // Zero pivots after the first step: a later column is brought in.
        {"y rotation by 90", fromRows({0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1})},
        {"x rotation by 90", fromRows({1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1})},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Matrix4 inverse;
        ASSERT_TRUE(inverse.invert(test.source));
        Matrix4 product;
        test.source.multiply(product, inverse);
        expectNear(product, identity(), 1e-5f);
        // Both orders are tried, so the result has to be a left and a right inverse.
        inverse.multiply(product, test.source);
        expectNear(product, identity(), 1e-5f);
    }
}

TEST(Matrix4Test, InvertOfIdentityIsExactlyTheIdentity) {
    Matrix4 inverse;
    ASSERT_TRUE(inverse.invert(identity()));
    expectNear(inverse, identity(), 0.0f);
}

TEST(Matrix4Test, InvertInPlace) {
    Matrix4 matrix = fromRows({2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 8, 0, 1, 1, 1, 1});
    ASSERT_TRUE(matrix.invert(matrix));
    // The scale turns into 1/2, 1/4, 1/8, and the translation (1, 1, 1) into its negative scaled
    // by these: (-0.5, -0.25, -0.125).
    expectNear(matrix, fromRows({0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0.125f, 0, -0.5f, -0.25f, -0.125f, 1}), 1e-7f);
}

TEST(Matrix4Test, InvertOfASingularMatrixFails) {
    const InversionCase cases[] = {
        {"zero", Matrix4{}},
        {"flat z scale", fromRows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1})},
        {"repeated row", fromRows({1, 2, 3, 4, 1, 2, 3, 4, 0, 0, 1, 0, 0, 0, 0, 1})},
    };
    for (const auto& test : cases) {
        Matrix4 inverse;
        // Only the return value is checked; what a failed inversion leaves in the matrix is not
        // fixed here.
        EXPECT_FALSE(inverse.invert(test.source)) << test.name;
    }
}

TEST(Matrix4Test, FloatEquals3IsExact) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float a[3] = {1.0f, 2.0f, 3.0f};
    const float same[3] = {1.0f, 2.0f, 3.0f};
    // The next float above 3 is the smallest possible difference, so any tolerance in the
    // comparison would show.
    const float close[3] = {1.0f, 2.0f, std::nextafter(3.0f, 4.0f)};
    const float withNan[3] = {1.0f, nan, 3.0f};
    const float zeros[3] = {0.0f, 0.0f, 0.0f};
    const float negativeZeros[3] = {-0.0f, -0.0f, -0.0f};
    EXPECT_TRUE(floatEquals3(a, same));
    EXPECT_FALSE(floatEquals3(a, close));
    // NaN differs from itself, so even the same array compares unequal, while 0 and -0 are equal
    // despite different bits. A bytewise comparison would fail both checks.
    EXPECT_FALSE(floatEquals3(withNan, withNan));
    EXPECT_TRUE(floatEquals3(zeros, negativeZeros));
}

} // namespace
