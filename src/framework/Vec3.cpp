/*
 * Computes lengths, products and matrix transforms for the three-component float vector.
 */
#include "framework/Vec3.h"
#include "framework/Mat4.h"

#include <cmath>

float Vec3::length() const
{
    return std::sqrt(x * x + y * y + z * z);
}

void Vec3::normalize()
{
    const float len = length();
    // Also false for a NaN length, which leaves the components untouched.
    if (len > 0.0f) {
        const float inv = 1.0f / len;
        x *= inv;
        y *= inv;
        z *= inv;
    }
}

Vec3 Vec3::transformPoint(const Mat4& M) const
{
    const float* m = M.m;
    // The bottom matrix row times (x, y, z, 1). For a pure translation or scaling that row is (0,
    // 0, 0, 1) and w is 1; the divide needs w to be nonzero.
    const float w = x * m[3] + y * m[7] + z * m[11] + m[15];
    return Vec3((m[0] * x + m[4] * y + m[8] * z + m[12]) / w,
                (m[1] * x + m[5] * y + m[9] * z + m[13]) / w,
                (m[2] * x + m[6] * y + m[10] * z + m[14]) / w);
}

// Order matters: (1, 0, 0) with (0, 1, 0) gives (0, 0, 1), and swapping the operands flips the
// sign.
Vec3 cross(const Vec3& a, const Vec3& b)
{
    return Vec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

float dot(const Vec3& a, const Vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
