#pragma once
// What one viewport shows: the kind of geometry, the tessellation level, the
// texture rule and the display switches. The application owns one record per
// view and passes it to every draw and count call; records are copied and
// swapped whole.

#include <cstdint>

class ViewSettings {
public:
    // Kinds of geometry a view shows; any other value shows nothing.
    static const int32_t GeometryBFT = 0;
    static const int32_t GeometryCoarse = 1;
    // How texture coordinates are subdivided: linear everywhere, smooth
    // with the seams' corners kept, or smooth everywhere (seams follow the
    // boundary rules).
    static constexpr int32_t UvLinear = 0;
    static constexpr int32_t UvCorners = 1;
    static constexpr int32_t UvSmooth = 2;

    bool showNormals;           // models show their shading normals as colour
    bool firstStepWithoutSuSh;  // level-1 normals from the refined positions, not subdivided
    int32_t geometryKind;       // GeometryBFT, GeometryCoarse, or nothing
    int32_t level;              // tessellation level; read it through getLevel
    bool creases;               // the mesh's sharpness tags apply (surface) and show (coarse mesh)
    bool limit;                 // the surface at its limit: limit positions and exact limit normals
    bool culling;               // the surface draws only the patches that can show
    bool texture;               // a mesh with texture coordinates shows its image (or the checker)
    int32_t uvInterpolation;    // UvLinear, UvCorners or UvSmooth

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
