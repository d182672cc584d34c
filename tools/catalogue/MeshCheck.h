#pragma once
// Checks a mesh the way the program will see it: quads split into (a, b, c) and
// (a, c, d), vertices told apart by their written position only. Reports the
// faults that make the topology build refuse or mis-read a mesh, and gathers the
// figures of the catalogue table (valences, boundary, genus).

#include "PolyMesh.h"

#include <map>
#include <string>
#include <vector>

struct MeshReport {
    int vertices = 0;
    int faces = 0;
    int triangles = 0;
    int components = 0;
    int boundaryLoops = 0;
    int genus = 0;                         // summed over the components
    int largestValence = 0;
    std::map<int, int> interiorValences;   // valence -> vertex count
    std::map<int, int> boundaryValences;
    std::vector<std::string> faults;       // empty when the mesh is sound
};

class MeshCheck {
public:
    // `positionKeys` holds the written text of each position, so that two vertices
    // that would read back as one are caught.
    static MeshReport inspect(const PolyMesh& mesh, const std::vector<std::string>& positionKeys);
    static std::vector<Polygon> readerTriangles(const PolyMesh& mesh);
};
