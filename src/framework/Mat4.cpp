#include "framework/Mat4.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace {
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

Mat4::Mat4()
{
    setIdentity();
}

Mat4::Mat4(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7,
           float m8, float m9, float m10, float m11, float m12, float m13, float m14, float m15)
    : m{m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15}
{
}

Mat4::Mat4(const float* values)
{
    std::memcpy(m, values, sizeof(m));
}

const Mat4& Mat4::identityMatrix()
{
    static const Mat4 identity(kIdentity);
    return identity;
}

Mat4 Mat4::translation(float x, float y, float z)
{
    Mat4 t;
    t.m[12] = x;
    t.m[13] = y;
    t.m[14] = z;
    return t;
}

Mat4 Mat4::scaling(float x, float y, float z)
{
    Mat4 s;
    s.m[0] = x;
    s.m[5] = y;
    s.m[10] = z;
    return s;
}

void Mat4::setIdentity()
{
    std::memcpy(m, kIdentity, sizeof(m));
}

Mat4 Mat4::operator*(const Mat4& b) const
{
    Mat4 r;
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += m[k * 4 + row] * b.m[c * 4 + k];
            r.m[c * 4 + row] = sum;
        }
    }
    return r;
}

Mat4 Mat4::transposed() const
{
    Mat4 t(*this);
    t.transpose();
    return t;
}

void Mat4::transpose()
{
    for (int r = 0; r < 4; ++r)
        for (int c = r + 1; c < 4; ++c)
            std::swap(m[c * 4 + r], m[r * 4 + c]);
}

// Gauss-Jordan elimination over the stored array, each group of four
// consecutive floats taken as a row. Inverting the transpose this way and
// reading the result in the same storage yields the inverse of the matrix.
// The pivot search compares every candidate with the diagonal entry, so the
// last row larger than the diagonal wins.
bool Mat4::invert()
{
    float work[4][4];
    std::memcpy(work, m, sizeof(work));
    float (*inv)[4] = reinterpret_cast<float (*)[4]>(m);
    setIdentity();

    for (int p = 0; p < 4; ++p) {
        int q = p;
        for (int r = p + 1; r < 4; ++r)
            if (std::fabs(work[r][p]) > std::fabs(work[p][p]))
                q = r;
        if (q != p) {
            for (int k = 0; k < 4; ++k) {
                std::swap(work[p][k], work[q][k]);
                std::swap(inv[p][k], inv[q][k]);
            }
        }
        if (work[p][p] == 0.0f)
            return false;
        const float pivot = work[p][p];
        for (int k = 0; k < 4; ++k) {
            work[p][k] /= pivot;
            inv[p][k] /= pivot;
        }
        for (int r = 0; r < 4; ++r) {
            if (r == p)
                continue;
            const float f = work[r][p];
            for (int k = 0; k < 4; ++k) {
                work[r][k] -= f * work[p][k];
                inv[r][k] -= f * inv[p][k];
            }
        }
    }
    return true;
}
