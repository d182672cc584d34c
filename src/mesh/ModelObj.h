#pragma once
// Wavefront OBJ reader: positions, normals, triangle and quad faces and the
// material library named by "mtllib".
//
// Corners that share their indices, or their position and normal, are welded
// into one vertex (see CornerWelder); quads are split into (a, b, c), (a, c, d)
// and the model is marked PolyTypeQuad when the last face is a quad. Without
// any "vn" line, area-weighted normals are computed. In a file with normals, a
// corner that names no normal (forms "v", "v/t") gets the computed smooth
// normal of the faces that use it.
//
// Numbers are read as the C library's scanf reads "%f" and "%d" (see
// TextScanner): a number that cannot be read ends the line's numbers, and it
// and the ones after it are 0.
//
// Face indices are 1-based; negative ones count back from the last element
// read so far (-1 is the last). A face index of 0 (also what a number missing
// from a face line yields), one beyond the elements read so far or beyond the
// range of int, or a face form other than v, v/t, v//n and v/t/n rejects the
// file with a message that names the file and line (texture indices: below).
//
// Texture coordinates ("vt" lines, "%f %f", missing numbers 0) are kept as
// face-varying data: texCoords holds every pair read, texCoordIndices the
// pair of each triangle corner, split like the indices. Welding looks at a
// texture index only as part of a corner's indices (above), so a vertex on a
// UV seam may carry several pairs. A texture index outside the pairs read so far, or faces that mix
// corners with and without one, print one message naming the file and line
// and the mesh loads without texture coordinates.
//
// Sharpness tags ("t crease", "t corner", "t creasemethod", see ObjTagReader)
// fill `sharpness` in the model's vertex numbers; a bad tag is reported and
// skipped, it never rejects the file.
#include "mesh/Model3D.h"

class ModelObj : public Model3D {
public:
    bool load(const std::string& path) override;
};
