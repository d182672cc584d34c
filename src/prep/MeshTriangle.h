#pragma once
// One triangle of a mesh being prepared, with its links to the triangles
// across its three edges and the class and valence of each corner. Records
// are created by TriangleTopology::buildTopology and live only while one
// preparation step runs.

#include "prep/CornerType.h"

#include <cstdint>

struct MeshTriangle {
    // Corners in index-list order (counter-clockwise seen from the front).
    uint32_t vertex[3];
    // neighbour[i] lies across edge i = (vertex[i], vertex[(i + 1) % 3]);
    // null marks a boundary edge.
    MeshTriangle* neighbour[3];
    // Number of the same edge inside neighbour[i]; -1 until set.
    int16_t neighbourEdge[3];
    // CornerType of each corner.
    int32_t cornerType[3];
    // Number of mesh edges at each corner's vertex.
    int32_t valence[3];

    MeshTriangle()
    {
        for (int i = 0; i < 3; ++i) {
            vertex[i] = 0;
            neighbour[i] = nullptr;
            neighbourEdge[i] = -1;
            cornerType[i] = CornerUnclassified;
            valence[i] = 0;
        }
    }
};
