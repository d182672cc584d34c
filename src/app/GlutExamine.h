#pragma once
#include "framework/Mat4.h"
#include "framework/Vec3.h"
#include "framework/Vec4.h"

// Examine manipulator driven by GLUT mouse events: a virtual trackball
// rotates, dragging on the dolly binding moves along the viewing axis and
// dragging on the pan binding moves sideways. Each action is bound to one
// mouse button plus an exact modifier mask (GLUT_ACTIVE_SHIFT/CTRL/ALT); the
// trackball defaults to the left button without modifiers. The accumulated
// transform is pan/dolly translation applied after the trackball rotation.
class GlutExamine {
public:
    enum Action { None, Rotate, Dolly, Pan };

    GlutExamine();

    // Bindings; a button of -1 disables the action.
    void setTrackballActivate(int button, int modifiers);
    void setDollyActivate(int button, int modifiers);
    void setPanActivate(int button, int modifiers);

    // Degrees of turn per unit of trackball arc, units per pixel of dolly and pan.
    void setTrackballScale(float scale) { trackballScale = scale; }
    void setDollyScale(float scale) { dollyScale = scale; }
    void setPanScale(float scale) { panScale = scale; }
    // Dolly offset at start and after reset; sets the current offset too.
    void setDollyPosition(float z);
    // Rotation at start and after reset; sets the current rotation too.
    void setInitialRotation(const Vec4& quaternion);

    void reshape(int width, int height);
    // Button press or release; this form reads the modifiers from GLUT.
    void mouse(int button, int state, int x, int y);
    void mouse(int button, int state, int x, int y, int modifiers);
    void motion(int x, int y);

    // Back to the initial rotation and dolly offset, no pan, no drag in progress.
    void reset();

    // Translation (pan x, pan y, dolly) times the rotation matrix.
    Mat4 getTransform() const;
    // Multiplies the current GL matrix by getTransform().
    void applyTransform() const;

    Action getActiveAction() const { return active; }
    const Vec4& getRotation() const { return rotation; }
    Vec3 getOffset() const { return Vec3(panX, panY, dolly); }

private:
    struct Binding {
        int button;
        int modifiers;
    };

    Action actionFor(int button, int modifiers) const;
    // Point on the virtual trackball under window pixel (x, y).
    Vec3 trackballPoint(int x, int y) const;
    void rotateBetween(int x0, int y0, int x1, int y1);

    Binding trackballBinding;
    Binding dollyBinding;
    Binding panBinding;
    float trackballScale;
    float dollyScale;
    float panScale;
    Vec4 initialRotation;
    float initialDolly;

    Vec4 rotation;
    float panX;
    float panY;
    float dolly;

    int width;
    int height;
    Action active;
    int activeButton;
    int lastX;
    int lastY;
};
