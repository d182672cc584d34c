/*
 * Derives the camera frame from position and angles and builds the view matrix from it. viewMatrix
 * first calls updateBasis, whose target and up then feed lookAtRotation, and combines that
 * rotation with the translation in the order the mode asks for.
 */
#include "app/Camera.h"

#include <cmath>

Camera* Camera::instance()
{
    static Camera camera;
    return &camera;
}

Camera::Camera()
    : pitch(0.0f), yaw(0.0f), roll(0.0f), fovY(0.0f), nearPlane(0.0f), farPlane(0.0f), orbit(true)
{
}

void Camera::setPerspective(float fovYDegrees, float nearDistance, float farDistance)
{
    fovY = fovYDegrees;
    nearPlane = nearDistance;
    farPlane = farDistance;
}

void Camera::setFrame(const Vec3& forwardDir, const Vec3& rightDir, const Vec3& upDir, const Vec3& targetPoint)
{
    forward = forwardDir;
    right = rightDir;
    up = upDir;
    target = targetPoint;
}

void Camera::setAngles(float yawRadians, float pitchRadians, float rollRadians)
{
    yaw = yawRadians;
    pitch = pitchRadians;
    roll = rollRadians;
}

void Camera::updateBasis()
{
    const float cy = std::cos(yaw), sy = std::sin(yaw);
    const float cp = std::cos(pitch), sp = std::sin(pitch);
    const float cr = std::cos(roll), sr = std::sin(roll);
    // At zero angles forward is (0, 0, -1), up is (0, 1, 0) and right is (1, 0, 0). A yaw of 90
    // degrees turns forward to (1, 0, 0).
    forward = Vec3(sy * cp, sp, -cy * cp);
    target = position + forward;
    up = Vec3(-cy * sr - sy * sp * cr, cp * cr, -sy * sr + cy * sp * cr);
    right = cross(forward, up);
}

Mat4 Camera::lookAtRotation() const
{
    const Vec3 f = (target - position).normalized();
    const Vec3 u = up.normalized();
    const Vec3 s = cross(f, u).normalized();
    // Recomputed from s and f, so the rows are orthogonal even if up was not at right angles to f.
    const Vec3 v = cross(s, f).normalized();
    // Rows s, v and -f; storage is column-major (row r, column c at c * 4 + r).
    return Mat4(s.x, v.x, -f.x, 0.0f,
                s.y, v.y, -f.y, 0.0f,
                s.z, v.z, -f.z, 0.0f,
                0.0f, 0.0f, 0.0f, 1.0f);
}

Mat4 Camera::viewMatrix()
{
    updateBasis();
    const Mat4 r = lookAtRotation();
    const Mat4 t = Mat4::translation(-position.x, -position.y, -position.z);
    if (!orbit)
        return r * t;
    forward = forward.transformPoint(r);
    right = right.transformPoint(r);
    up = up.transformPoint(r);
    Mat4 inverse = r;
    inverse.invert();
    // The orbit view maps a point x to R * x - position, so the point it sends to the origin, the
    // eye, is the inverse rotation applied to position.
    eye = position.transformPoint(inverse);
    return t * r;
}
