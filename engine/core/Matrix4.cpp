#include "engine/core/Matrix4.h"

#include <cmath>
#include <utility>

namespace {

// Column-wise Gauss-Jordan: every step is a column operation applied alike to
// the matrix being reduced and to the inverse being built, so when the first
// becomes the identity the second is the inverse.
struct ColumnElimination {
    Matrix4 reduced;
    Matrix4& inverse;

    void swapColumns(int c1, int c2) {
        for (int row = 0; row < 4; ++row) {
            std::swap(reduced.at(row, c1), reduced.at(row, c2));
            std::swap(inverse.at(row, c1), inverse.at(row, c2));
        }
    }

    // A later column with a non-zero entry in the pivot's row, or -1.
    int findReplacementColumn(int step) const {
        for (int column = step + 1; column < 4; ++column) {
            if (reduced.at(step, column) != 0.0f) {
                return column;
            }
        }
        return -1;
    }

    void scaleColumn(int column, float pivot) {
        for (int row = 0; row < 4; ++row) {
            reduced.at(row, column) /= pivot;
            inverse.at(row, column) /= pivot;
        }
    }

    // Clears the pivot row in every other column.
    void eliminate(int step) {
        for (int column = 0; column < 4; ++column) {
            const float factor = reduced.at(step, column);
            if (column == step || factor == 0.0f) {
                continue;
            }
            for (int row = 0; row < 4; ++row) {
                reduced.at(row, column) -= factor * reduced.at(row, step);
                inverse.at(row, column) -= factor * inverse.at(row, step);
            }
        }
    }
};

} // namespace

void Matrix4::setIdentity() {
    for (int i = 0; i < 16; ++i) {
        m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    }
}

void Matrix4::multiply(Matrix4& out, const Matrix4& other) const {
    Matrix4 product;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += at(i, k) * other.at(k, j);
            }
            product.at(i, j) = sum;
        }
    }
    out = product;
}

bool Matrix4::invert(const Matrix4& source) {
    const Matrix4 copy = source; // source may be this
    setIdentity();
    ColumnElimination work{copy, *this};
    if (std::fabs(work.reduced.at(0, 1)) > std::fabs(work.reduced.at(0, 0))) {
        work.swapColumns(0, 1);
    }
    for (int step = 0; step < 4; ++step) {
        if (work.reduced.at(step, step) == 0.0f) {
            // Only a zero pivot brings in another column, so every matrix the
            // single first exchange handles keeps its exact result.
            const int replacement = work.findReplacementColumn(step);
            if (replacement < 0) {
                return false;
            }
            work.swapColumns(step, replacement);
        }
        work.scaleColumn(step, work.reduced.at(step, step));
        work.eliminate(step);
    }
    return true;
}

bool floatEquals3(const float* a, const float* b) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

namespace {

void normaliseOrZero(float v[3]) {
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int i = 0; i < 3; ++i)
        v[i] = length == 0.0f ? 0.0f : v[i] / length;
}

void cross(float out[3], const float a[3], const float b[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

float dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

} // namespace

Matrix4 Matrix4::lookAt(const float eye[3], const float target[3], const float up[3]) {
    float forward[3] = {target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]};
    normaliseOrZero(forward);
    float side[3];
    cross(side, up, forward);
    normaliseOrZero(side);
    float upward[3];
    cross(upward, forward, side);
    Matrix4 view;
    for (int row = 0; row < 3; ++row) {
        view.at(row, 0) = side[row];
        view.at(row, 1) = upward[row];
        view.at(row, 2) = forward[row];
    }
    view.at(3, 0) = -dot(side, eye);
    view.at(3, 1) = -dot(upward, eye);
    view.at(3, 2) = -dot(forward, eye);
    view.at(3, 3) = 1.0f;
    return view;
}
