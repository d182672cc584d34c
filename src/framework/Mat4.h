#pragma once
// 4 x 4 float matrix in OpenGL column-major storage: element (row r, column c)
// lives at index c * 4 + r, so a translation occupies indices 12, 13 and 14.
// It is handed to OpenGL in storage order, without transposing.

class Vec3;

class Mat4 {
public:
    float m[16];

    // The identity.
    Mat4();
    // Sixteen values in storage order.
    Mat4(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7,
         float m8, float m9, float m10, float m11, float m12, float m13, float m14, float m15);
    explicit Mat4(const float* values);

    static const Mat4& identityMatrix();
    static Mat4 translation(float x, float y, float z);
    static Mat4 scaling(float x, float y, float z);

    void setIdentity();
    float& operator[](int i) { return m[i]; }
    float operator[](int i) const { return m[i]; }
    float at(int row, int col) const { return m[col * 4 + row]; }

    // A * B: applying the result to a vector applies B first, then A.
    Mat4 operator*(const Mat4& b) const;
    Mat4 transposed() const;
    void transpose();
    // Gauss-Jordan inversion in place. Returns false when a zero pivot stops
    // the elimination (singular matrix); the contents are then not an inverse.
    bool invert();

    const float* data() const { return m; }
    float* data() { return m; }
};
