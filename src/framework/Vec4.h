#pragma once
// Four-component float record: RGBA colour, homogeneous position or
// quaternion (vector part x, y, z and scalar part w; identity (0, 0, 0, 1)).

class Mat4;
class Vec3;

class Vec4 {
public:
    float x, y, z, w;

    Vec4() : x(0.0f), y(0.0f), z(0.0f), w(0.0f) {}
    Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    bool operator==(const Vec4& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    bool operator!=(const Vec4& o) const { return !(*this == o); }

    // Quaternion operations.
    // Scales to unit length; the zero quaternion becomes the identity (0, 0, 0, 1).
    void normalizeQuaternion();
    // Rotation of angleDegrees about axis. The axis is used as given (not
    // normalised first), so its length enters before the final normalise.
    static Vec4 quaternionFromAxisAngle(const Vec3& axis, float angleDegrees);
    // Rotation matrix of this quaternion, column-major, last row and column (0, 0, 0, 1).
    Mat4 toRotationMatrix() const;
    // Hamilton product: the rotation of b followed by the rotation of this.
    Vec4 quaternionProduct(const Vec4& b) const;

    float* data() { return &x; }
    const float* data() const { return &x; }
};
