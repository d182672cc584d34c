#pragma once
// Starting shapes for box modelling: segmented boxes, swept tubes and geodesic
// spheres. All of them face outwards with counter-clockwise faces.

#include "PolyMesh.h"

#include <vector>

enum class TubeEnd {
    Open,     // the last ring stays a boundary
    Fan,      // triangles around a centre vertex (valence = segments)
    QuadFan,  // segments / 2 quads around a centre vertex (needs an even ring)
    Polygon   // one polygon face, to be extruded or poked later
};

class Primitives {
public:
    // Box from lo to hi with the given number of segments along x, y and z.
    static PolyMesh box(const Vec3& lo, const Vec3& hi, int nx, int ny, int nz);
    // Rings of `segments` vertices swept along a path; ring k has radius radii[k]
    // (radii.x across, radii.y along the binormal). Frames follow the path by
    // parallel transport, starting from `firstNormal`.
    static PolyMesh tube(const std::vector<Vec3>& path, const std::vector<Vec3>& radii, int segments,
                         const Vec3& firstNormal, TubeEnd start, TubeEnd end);
    // Icosahedron with each edge split into `frequency` parts, projected to the sphere.
    static PolyMesh geodesicSphere(int frequency, float radius);
};
