/*
 * Builds, combines and expands rotation quaternions. quaternionFromAxisAngle normalises its
 * result, and toRotationMatrix relies on unit length, since its terms are not divided by the
 * squared norm. quaternionProduct does not renormalise, so rounding builds up over a long chain of
 * products unless normalizeQuaternion is called.
 */
#include "framework/Vec4.h"
#include "framework/Mat4.h"
#include "framework/Vec3.h"

#include <cmath>

void Vec4::normalizeQuaternion()
{
    const float n = std::sqrt(w * w + x * x + y * y + z * z);
    if (n != 0.0f) {
        const float inv = 1.0f / n;
        x *= inv;
        y *= inv;
        z *= inv;
        w *= inv;
    } else {
        x = y = z = 0.0f;
        w = 1.0f;
    }
}

Vec4 Vec4::quaternionFromAxisAngle(const Vec3& axis, float angleDegrees)
{
    // Degrees become radians and are halved: 90 about (0, 0, 1) gives h = 0.785 and the quaternion
    // (0, 0, 0.707, 0.707).
    const float h = angleDegrees * 0.017453292f * 0.5f;
    const float s = std::sin(h);
    Vec4 q(s * axis.x, s * axis.y, s * axis.z, std::cos(h));
    q.normalizeQuaternion();
    return q;
}

Mat4 Vec4::toRotationMatrix() const
{
    Mat4 r;
    r.m[0] = 1.0f - 2.0f * y * y - 2.0f * z * z;
    r.m[1] = 2.0f * x * y + 2.0f * z * w;
    r.m[2] = 2.0f * x * z - 2.0f * y * w;
    r.m[4] = 2.0f * x * y - 2.0f * z * w;
    r.m[5] = 1.0f - 2.0f * x * x - 2.0f * z * z;
    r.m[6] = 2.0f * y * z + 2.0f * x * w;
    r.m[8] = 2.0f * x * z + 2.0f * y * w;
    r.m[9] = 2.0f * y * z - 2.0f * x * w;
    r.m[10] = 1.0f - 2.0f * x * x - 2.0f * y * y;
    return r;
}

Vec4 Vec4::quaternionProduct(const Vec4& b) const
{
    return Vec4(w * b.x + x * b.w + y * b.z - z * b.y,
                w * b.y - x * b.z + y * b.w + z * b.x,
                w * b.z + x * b.y - y * b.x + z * b.w,
                w * b.w - x * b.x - y * b.y - z * b.z);
}
