#pragma once
// One way of computing and drawing the surface of a model at a level (0 to
// GpuLayout::levelCount - 1):
// - EvaluatedSurface, where the driver runs compute shaders: every surface
//   vertex is evaluated once per change of the control points into a buffer,
//   and every draw only fetches from it;
// - InstancedSurface, the reference and the route of drivers without compute
//   shaders: the vertex program sums the weights for every pattern vertex as
//   it draws.

#include <cstddef>

class ProgramObject;
struct SurfaceView;

// How the surface is shaded when drawn.
struct SurfaceLook {
    bool showNormals = false;
    int lightingModel = 0;
    float smoothness = 0.5f;
    // Only the patches that can show in view are drawn, where the route
    // culls and a view is given.
    bool culling = false;
    const SurfaceView* view = nullptr;
    // Each patch drawn at the lowest level whose edges are at most
    // pixelsPerEdge pixels long in the window, up to the level asked for,
    // where the route can (the evaluated route, given a view); else every
    // patch at the level asked for.
    bool adaptive = false;
    float pixelsPerEdge = 2.0f;
};

class SurfaceRenderer {
public:
    virtual ~SurfaceRenderer() = default;

    // Brings what the level is drawn from up to date with the control
    // points; false when a program, a table, a buffer or memory is missing.
    virtual bool prepare(int level) = 0;
    // Draws the prepared level with the given program (one linked from the
    // route's drawing files): as triangle strips or, with asPoints, every
    // pattern vertex once per patch in order (patch p, pattern vertex r is
    // vertex p * patternVertexCount + r) inside a transform feedback of
    // points into the buffer the caller has bound. False when something is missing.
    virtual bool draw(ProgramObject* program, int level, const SurfaceLook& look, bool asPoints) = 0;
    // The route's own drawing program (null when not available).
    virtual ProgramObject* drawingProgram() const = 0;
    // Frees what the route keeps per level (made again when drawn).
    virtual void release() = 0;
    // Whether the next prepare evaluates the limit surface (every vertex at
    // its limit position, with the limit normal) instead of level L + 1;
    // false when the route cannot (it then draws level L + 1).
    virtual bool setLimit(bool on) { return !on; }
    // GPU bytes the route keeps for this model.
    virtual size_t getBytes() const = 0;
};
