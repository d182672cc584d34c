#pragma once
// Sharp edges found from the shape of a mesh that carries no tags: every
// edge whose two triangles meet at an angle above a threshold becomes an
// infinitely sharp edge. The angle is the one between the two triangles'
// normals: 0 for a flat pair, 90 degrees along the edge of a cube.
//
// Only edges shared by exactly two triangles count (the boundary stays sharp
// on its own). In a quad mesh the diagonal that splits each quad into its
// triangle pair is not an edge of the source mesh and is never marked.
// Triangles of no area have no normal and mark nothing.
#include <cstddef>

class Model3D;

// Appends the edges found to mesh.sharpness and returns their number.
size_t markCreasesByAngle(Model3D& mesh, float degrees);
