#pragma once
// A polygon mesh with sharpness tags, written as an OBJ file whose "t" lines
// follow OpenSubdiv's shape files: "t crease 2k/1/0 a0 b0 ... s" for k edges
// of one sharpness, "t corner 1/1/0 v s", "t creasemethod 0/0/1 chaikin".
// Vertex numbers in the tags are the 0-based numbers of the "v" lines.

#include "PolyMesh.h"

#include <string>
#include <utility>
#include <vector>

class TaggedMesh {
public:
    PolyMesh mesh;
    bool chaikin = false;

    // Tags the edge a-b (vertex numbers of mesh). Edges of one sharpness
    // are written together, in lines of up to 16 pairs.
    void crease(int a, int b, float sharpness);
    void corner(int v, float sharpness);

    // Every edge of the mesh, once, with the normals of the faces on its two
    // sides (zero where it has one face).
    struct Edge {
        int a, b;
        Vec3 left, right;
    };
    std::vector<Edge> edges() const;
    // Angle in degrees between the normals of the two faces of an edge; 0 on the boundary.
    static float foldDegrees(const Edge& e);

    bool writeObj(const std::string& path, const std::string& title) const;

private:
    struct Group {
        float sharpness;
        std::vector<std::pair<int, int>> pairs;
    };
    std::vector<Group> creases_;
    std::vector<std::pair<int, float>> corners_;
};
