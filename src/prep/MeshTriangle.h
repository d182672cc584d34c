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
    // Number of mesh edges at each corner's vertex (walks stop at 1000).
    int16_t valence[3];
    // CornerType of each corner.
    int8_t cornerType[3];
    // Number of the same edge inside neighbour[i]; -1 until set.
    int8_t neighbourEdge[3];
    // neighbour[i] lies across edge i = (vertex[i], vertex[(i + 1) % 3]);
    // null marks a boundary edge.
    MeshTriangle* neighbour[3];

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

static_assert(sizeof(MeshTriangle) <= 48, "the small fields share one 8-byte run before the links");
