#include "models/surface/CullView.h"

#include <cmath>
#include <cstring>

int CullView::hiddenSideFor(bool cullFaceOn, GLenum cullFaceMode, GLenum frontFace, bool mirrored,
                            bool depthTestOn, int surfaceSide, bool& nearCheck)
{
    nearCheck = false;
    if (cullFaceOn) {
        if (cullFaceMode != GL_BACK && cullFaceMode != GL_FRONT)
            return 0;  // GL draws no triangle at all
        // The side the winding normal points to is the front one unless the
        // front face is clockwise or the modelview mirrors.
        const bool windingIsFront = (frontFace == GL_CCW) != mirrored;
        const bool backCulled = cullFaceMode == GL_BACK;
        return windingIsFront == backCulled ? 1 : -1;
    }
    if (depthTestOn && surfaceSide != 0) {
        // Facing away from the eye is a matter of object space alone.
        nearCheck = true;
        return surfaceSide > 0 ? 1 : -1;
    }
    return 0;
}

namespace {

// Inverse of the rigid-or-not 4 x 4 matrix m (column after column) applied
// to the origin: the point the matrix takes to (0, 0, 0, 1). False when m
// has no inverse.
bool pointToOrigin(const float* m, float* out)
{
    // Solve A x + t = 0 with A the upper 3 x 3 and t the translation (the
    // modelview's last row is 0 0 0 1).
    const double a[3][3] = {{m[0], m[4], m[8]}, {m[1], m[5], m[9]}, {m[2], m[6], m[10]}};
    const double t[3] = {-m[12], -m[13], -m[14]};
    const double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1])
        - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) + a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    if (det == 0.0 || !std::isfinite(det))
        return false;
    for (int k = 0; k < 3; ++k) {
        double b[3][3];
        std::memcpy(b, a, sizeof(b));
        for (int r = 0; r < 3; ++r)
            b[r][k] = t[r];
        const double detK = b[0][0] * (b[1][1] * b[2][2] - b[1][2] * b[2][1])
            - b[0][1] * (b[1][0] * b[2][2] - b[1][2] * b[2][0]) + b[0][2] * (b[1][0] * b[2][1] - b[1][1] * b[2][0]);
        out[k] = float(detK / det);
    }
    return true;
}

float determinant3(const float* m)
{
    return m[0] * (m[5] * m[10] - m[9] * m[6]) - m[4] * (m[1] * m[10] - m[9] * m[2])
        + m[8] * (m[1] * m[6] - m[5] * m[2]);
}

}  // namespace

SurfaceView SurfaceView::current()
{
    SurfaceView view;
    glGetFloatv(GL_MODELVIEW_MATRIX, view.modelview);
    glGetFloatv(GL_PROJECTION_MATRIX, view.projection);
    GLint cullMode = GL_BACK, frontFace = GL_CCW;
    glGetIntegerv(GL_CULL_FACE_MODE, &cullMode);
    glGetIntegerv(GL_FRONT_FACE, &frontFace);
    view.cullFaceOn = glIsEnabled(GL_CULL_FACE) == GL_TRUE;
    view.cullFaceMode = GLenum(cullMode);
    view.frontFace = GLenum(frontFace);
    view.depthTestOn = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    view.viewport[0] = viewport[2];
    view.viewport[1] = viewport[3];
    return view;
}

CullView CullView::of(const SurfaceView& surfaceView, int surfaceSide)
{
    CullView view;
    const float* modelview = surfaceView.modelview;
    const float* projection = surfaceView.projection;
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += projection[k * 4 + row] * modelview[column * 4 + k];
            view.clip[column * 4 + row] = sum;
        }
    // A perspective projection: clip w = -z in eye space.
    const bool perspective = projection[3] == 0.0f && projection[7] == 0.0f && projection[11] == -1.0f
        && projection[15] == 0.0f;
    if (!perspective || !pointToOrigin(modelview, view.eye))
        return view;
    view.hiddenSide = hiddenSideFor(surfaceView.cullFaceOn, surfaceView.cullFaceMode, surfaceView.frontFace,
                                    determinant3(modelview) < 0.0f, surfaceView.depthTestOn, surfaceSide,
                                    view.nearCheck);
    return view;
}

bool CullView::operator==(const CullView& other) const
{
    return std::memcmp(clip, other.clip, sizeof(clip)) == 0 && std::memcmp(eye, other.eye, sizeof(eye)) == 0
        && hiddenSide == other.hiddenSide && nearCheck == other.nearCheck;
}
