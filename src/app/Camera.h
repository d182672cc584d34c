#pragma once
#include "framework/Mat4.h"
#include "framework/Vec3.h"

// The one process-wide camera: projection and view matrices of every view.
// The user never moves it; mouse interaction goes to the examine manipulator,
// whose transform the frame applies on top of this view for the models only.
//
// In orbit mode the view rotates the world about its origin before moving it
// (view = T * R); in free mode it moves first (view = R * T). The frame
// (forward, right, up, target) is always derived again from the angles when
// the view matrix is computed, so setFrame only matters until then.
class Camera {
public:
    // Created on first use, destroyed at process exit; never null.
    static Camera* instance();

    Camera();

    void setOrbit(bool orbitMode) { orbit = orbitMode; }
    void setPerspective(float fovYDegrees, float nearDistance, float farDistance);
    void setPosition(const Vec3& p) { position = p; }
    void setFrame(const Vec3& forwardDir, const Vec3& rightDir, const Vec3& upDir, const Vec3& targetPoint);
    // Angles in radians.
    void setAngles(float yawRadians, float pitchRadians, float rollRadians);

    // Loads gluPerspective for the aspect ratio of the current GL viewport into
    // the projection matrix; leaves the matrix mode at modelview.
    void applyProjection() const;
    // Computes the view matrix and loads it into the modelview matrix.
    void applyView();

    // Derives forward, target, up and right from yaw, pitch and roll.
    void updateBasis();
    // Rotation part of the classic look-at matrix for position, target and up.
    Mat4 lookAtRotation() const;
    // updateBasis, then the view matrix of the current mode (updates eye and,
    // in orbit mode, the frame vectors).
    Mat4 viewMatrix();

    Vec3 eye;
    Vec3 position;
    Vec3 forward;
    Vec3 right;
    Vec3 up;
    Vec3 target;
    float pitch;
    float yaw;
    float roll;
    float fovY;
    float nearPlane;
    float farPlane;
    bool orbit;
};
