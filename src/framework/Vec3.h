/*
 * Holds three floats by value with component-wise arithmetic: the plain operators return new
 * vectors, while the compound ones change the object and return it for chaining. Mat4 is only
 * declared, because it is used here by reference alone.
 */
#pragma once
// Three-component float vector: positions, normals and directions.

class Mat4;

class Vec3 {
public:
    // data() hands out the address of x as the start of three floats, so these must stay adjacent,
    // in this order and of this type.
    float x, y, z;

    Vec3() : x(0.0f), y(0.0f), z(0.0f) {}
    Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    Vec3 operator+(const Vec3& o) const { return Vec3(x + o.x, y + o.y, z + o.z); }
    Vec3 operator-(const Vec3& o) const { return Vec3(x - o.x, y - o.y, z - o.z); }
    Vec3 operator*(float s) const { return Vec3(x * s, y * s, z * s); }
    Vec3 operator/(float s) const { return Vec3(x / s, y / s, z / s); }
    Vec3& operator+=(const Vec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(const Vec3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    Vec3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
    // Exact comparison without tolerance: values that differ by rounding are unequal, and a vector
    // with a NaN component does not even equal itself.
    bool operator==(const Vec3& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const Vec3& o) const { return !(*this == o); }

    float length() const;
    // Scales to unit length; a zero vector stays zero.
    void normalize();
    Vec3 normalized() const { Vec3 v(*this); v.normalize(); return v; }
    // Homogeneous point transform with the divide by w'.
    Vec3 transformPoint(const Mat4& m) const;

    float* data() { return &x; }
    const float* data() const { return &x; }
};

Vec3 cross(const Vec3& a, const Vec3& b);
float dot(const Vec3& a, const Vec3& b);
