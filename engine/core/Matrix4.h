#pragma once
// 4x4 float matrix for renderables and the camera. Row-major: [i][j] is
// element 4i + j. Points multiply from the left as row vectors, hence A x B
// means "A, then B" and the translation sits in row 3 (the last).

class Matrix4 {
public:
    float m[16] = {};

    float& at(int row, int column) { return m[4 * row + column]; }
    float at(int row, int column) const { return m[4 * row + column]; }

    void setIdentity();
    // out = this x other; out may be this or other.
    void multiply(Matrix4& out, const Matrix4& other) const;
    // this = inverse of source; false for a singular source, and this then
    // holds a partial result that must not be used.
    bool invert(const Matrix4& source);

    // The camera's left-handed view matrix looking from eye at target, with
    // up giving the roll; each of the three is x, y, z. A zero-length forward
    // or side direction becomes zero rather than a division by zero.
    static Matrix4 lookAt(const float eye[3], const float target[3], const float up[3]);
};

// Exact equality of two float triples (so a NaN component gives false).
bool floatEquals3(const float* a, const float* b);
