#pragma once
// Meshes with UV seams, written as OBJ text (faces "f v/vt", so corners weld
// by position and only the texture coordinates are split):
//   - a cube with one atlas square per face: every edge is a seam and every
//     cube corner carries three values, one per face;
//   - a latitude-longitude sphere whose map is split where u wraps (u = 0 and
//     u = 1 on the same vertices) and whose poles carry one value per
//     triangle;
//   - a bumpy grid whose seam runs from one side into the middle, with creases
//     of one sharpness along the seam, across it and where it ends;
//   - a double pyramid whose top vertex names one texture index in two fans
//     that no non-seam edge connects (a seam with that index on both sides
//     parts them at one end, another index at the other);
//   - a double pyramid of twelve sides cut into two charts through both tips
//     so that one chart holds nine triangles at each tip;
//   - the split sphere made irregular like a scan: positions moved at random
//     (a fixed seed), quads split along random diagonals.

#include <string>

class Model3D;

namespace UvFixtures {

std::string atlasCubeObj();
// rings >= 2 bands of latitude, segments >= 3 of longitude.
std::string wrappedSphereObj(int rings, int segments);
std::string creasedSeamObj(float sharpness);
std::string sharedValueFansObj();
std::string wideChartTipObj();
std::string scannedSphereObj(int rings, int segments, unsigned seed);

// Reads text as an OBJ file (written to a temporary file and removed again).
bool loadObj(const std::string& text, Model3D& model);

}  // namespace UvFixtures
