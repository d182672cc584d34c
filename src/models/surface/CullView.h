#pragma once
// What the culling before a draw of the surface needs to know of the view:
// the transform from object to clip space, the eye in object space, and
// which side of the surface cannot show.
//
// A side cannot show where GL culls it (GL_CULL_FACE, with the front face
// and cull face modes), or, with the depth test on and GL culling off, where
// the surface is closed and the eye outside it: there its far side (facing
// away from the eye) lies behind its near side. The eye is outside when no
// patch reaches the near plane, which the cull pass checks on the GPU
// (nearCheck). Only perspective projections know an eye; others keep both
// sides.

#include <GL/glew.h>

// The transforms and face state a surface is drawn with, as values: the
// caller reads them once per draw (or sets them) and hands them down.
struct SurfaceView {
    float modelview[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};   // column after column
    float projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // column after column
    bool cullFaceOn = false;
    GLenum cullFaceMode = GL_BACK;
    GLenum frontFace = GL_CCW;
    bool depthTestOn = false;
    int viewport[2] = {0, 0};  // width and height of the window's viewport in pixels

    // The current GL state's: the fixed-function matrices, face state and viewport.
    static SurfaceView current();
};

class CullView {
public:
    float clip[16] = {};  // object to clip space, column after column
    float eye[3] = {};    // in object space
    // +1: patches that face wholly away from the eye by their triangles'
    // winding cannot show; -1: those that face it wholly; 0: either can show.
    int hiddenSide = 0;
    // The hidden side applies only when no patch reaches the near plane.
    bool nearCheck = false;

    // The hidden side (and nearCheck) from the GL state: the winding normal
    // of a triangle points to its front face when the modelview keeps
    // orientation (mirrored clear); surfaceSide is +1 for a closed surface
    // whose winding normals point out of it, -1 when they point in, 0 when
    // it is open.
    static int hiddenSideFor(bool cullFaceOn, GLenum cullFaceMode, GLenum frontFace, bool mirrored,
                             bool depthTestOn, int surfaceSide, bool& nearCheck);
    // The culling view of a surface drawn with view; culling off (or a
    // projection that is not a perspective) leaves only the frustum test.
    static CullView of(const SurfaceView& view, int surfaceSide);

    bool operator==(const CullView& other) const;
    bool operator!=(const CullView& other) const { return !(*this == other); }
};
