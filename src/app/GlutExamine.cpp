/*
 * Turns button presses and drags into a rotation quaternion and a pan and dolly offset, which
 * getTransform combines into one matrix. A press picks the action, each motion adds the step since
 * the last recorded pointer position, and releasing the same button ends the drag. Trackball drags
 * are measured against the window size, so reshape has to come before them.
 */
#include "app/GlutExamine.h"

#include <algorithm>
#include <cmath>

namespace {
const int kLeftButton = 0;
const int kButtonDown = 0;
const float kRadiansToDegrees = 57.29577951f;
}

GlutExamine::GlutExamine()
    : trackballBinding{kLeftButton, 0},
      dollyBinding{-1, 0},
      panBinding{-1, 0},
      trackballScale(1.0f),
      dollyScale(1.0f),
      panScale(1.0f),
      initialRotation(0.0f, 0.0f, 0.0f, 1.0f),
      initialDolly(0.0f),
      rotation(0.0f, 0.0f, 0.0f, 1.0f),
      panX(0.0f),
      panY(0.0f),
      dolly(0.0f),
      width(1),
      height(1),
      active(None),
      activeButton(-1),
      lastX(0),
      lastY(0)
{
}

void GlutExamine::setTrackballActivate(int button, int modifiers)
{
    trackballBinding = Binding{button, modifiers};
}

void GlutExamine::setDollyActivate(int button, int modifiers)
{
    dollyBinding = Binding{button, modifiers};
}

void GlutExamine::setPanActivate(int button, int modifiers)
{
    panBinding = Binding{button, modifiers};
}

void GlutExamine::setDollyPosition(float z)
{
    initialDolly = z;
    dolly = z;
}

void GlutExamine::setInitialRotation(const Vec4& quaternion)
{
    initialRotation = quaternion;
    rotation = quaternion;
}

void GlutExamine::reshape(int w, int h)
{
    // trackballPoint divides by both sizes, so a window of zero width or height counts as one
    // pixel.
    width = std::max(w, 1);
    height = std::max(h, 1);
}

// Masks are compared whole: a binding with mask 0 does not match while Ctrl is held. With equal
// bindings the trackball wins, then the dolly.
GlutExamine::Action GlutExamine::actionFor(int button, int modifiers) const
{
    if (button == trackballBinding.button && modifiers == trackballBinding.modifiers)
        return Rotate;
    if (button == dollyBinding.button && modifiers == dollyBinding.modifiers)
        return Dolly;
    if (button == panBinding.button && modifiers == panBinding.modifiers)
        return Pan;
    return None;
}

void GlutExamine::mouse(int button, int state, int x, int y, int modifiers)
{
    if (state == kButtonDown) {
        // One drag at a time: a second button pressed during a drag is ignored.
        if (active != None)
            return;
        // The action is fixed here; modifiers released during the drag do not change it.
        active = actionFor(button, modifiers);
        activeButton = active == None ? -1 : button;
    } else if (button == activeButton) {
        active = None;
        activeButton = -1;
    }
    // The next motion measures from here, so a drag starts without a jump.
    lastX = x;
    lastY = y;
}

void GlutExamine::motion(int x, int y)
{
    const int dx = x - lastX;
    const int dy = y - lastY;
    switch (active) {
    case Rotate:
        rotateBetween(lastX, lastY, x, y);
        break;
    case Dolly:
        // Dragging down brings the model closer.
        dolly += static_cast<float>(dy) * dollyScale;
        break;
    case Pan:
        // Window y grows downwards, model y upwards.
        panX += static_cast<float>(dx) * panScale;
        panY -= static_cast<float>(dy) * panScale;
        break;
    case None:
        break;
    }
    lastX = x;
    lastY = y;
}

Vec3 GlutExamine::trackballPoint(int x, int y) const
{
    // Window pixel to [-1, 1] with y up, then onto a sphere of radius 1 that
    // blends into a hyperbolic sheet away from the centre, so that drags
    // outside the sphere still turn smoothly.
    const float px = (2.0f * static_cast<float>(x) - static_cast<float>(width)) / static_cast<float>(width);
    const float py = (static_cast<float>(height) - 2.0f * static_cast<float>(y)) / static_cast<float>(height);
    const float d2 = px * px + py * py;
    // Both branches give about 0.707 at d2 = 0.5, so the surface has no step there. The window
    // centre gives z = 1, the middle of the right edge z = 0.5.
    const float pz = d2 <= 0.5f ? std::sqrt(1.0f - d2) : 0.5f / std::sqrt(d2);
    return Vec3(px, py, pz);
}

void GlutExamine::rotateBetween(int x0, int y0, int x1, int y1)
{
    if (x0 == x1 && y0 == y1)
        return;
    const Vec3 from = trackballPoint(x0, y0).normalized();
    const Vec3 to = trackballPoint(x1, y1).normalized();
    const Vec3 axis = cross(from, to);
    const float sine = axis.length();
    // A zero axis has no direction, and the division by sine below needs a positive length.
    if (sine <= 0.0f)
        return;
    const float cosine = dot(from, to);
    // atan2 stays accurate for small angles and covers those above 90 degrees. A drag from the
    // centre to the middle of the right edge gives about 63.4 degrees, or 82.5 at scale 1.3.
    const float degrees = std::atan2(sine, cosine) * kRadiansToDegrees * trackballScale;
    // The new turn happens in eye space, after the rotation accumulated so far.
    Vec4 turn = Vec4::quaternionFromAxisAngle(axis / sine, degrees);
    rotation = turn.quaternionProduct(rotation);
    // Rounding errors of many small turns would otherwise add up and distort the matrix.
    rotation.normalizeQuaternion();
}

// Bindings, scales and window size stay as they are.
void GlutExamine::reset()
{
    rotation = initialRotation;
    panX = 0.0f;
    panY = 0.0f;
    dolly = initialDolly;
    active = None;
    activeButton = -1;
}

Mat4 GlutExamine::getTransform() const
{
    return Mat4::translation(panX, panY, dolly) * rotation.toRotationMatrix();
}
