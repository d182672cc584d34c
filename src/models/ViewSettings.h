#pragma once
// What one viewport shows: the kind of geometry, the tessellation level, the
// texture rule and the display switches. The application owns one record per
// view and passes it to every draw and count call; records are copied and
// swapped whole.

#include "mesh/UvInterpolation.h"

#include <cstdint>

struct SurfaceView;

class ViewSettings {
public:
    // Kinds of geometry a view shows; any other value shows nothing.
    static const int32_t GeometryBFT = 0;
    static const int32_t GeometryCoarse = 1;

    bool showNormals;           // models show their shading normals as colour
    bool firstStepWithoutSuSh;  // level-1 normals from the refined positions, not subdivided
    int32_t geometryKind;       // GeometryBFT, GeometryCoarse, or nothing
    int32_t level;              // tessellation level; read it through getLevel
    bool creases;               // the mesh's sharpness tags apply (surface) and show (coarse mesh)
    bool limit;                 // the surface at its limit: limit positions and exact limit normals
    bool culling;               // the surface draws only the patches that can show
    bool adaptive;              // each patch at the lowest level (up to level) whose edges fit pixelsPerEdge
    float pixelsPerEdge;        // the longest patch edge on screen, in pixels, that adaptive allows
    bool texture;               // a mesh with texture coordinates shows its image (or the checker)
    UvInterpolation uvInterpolation;  // how the surface refines texture coordinates
    // The transforms and face state of the next draw as values, when the
    // drawer hands them down (it sets them on the copy it draws with, never
    // on a record it keeps); null: the surface reads them from GL.
    const SurfaceView* view;

    ViewSettings();

    // Highest level the kind can show: 4 for the BFT surface, 0 otherwise.
    int maxLevel() const;
    // The level in effect: level, limited to maxLevel.
    int getLevel() const;
    // Stores a, limited to maxLevel (no lower bound: callers pass a >= 0).
    void setLevel(int a);
    // Lowers the stored level to maxLevel after a change of kind.
    void clampLevel();
};
