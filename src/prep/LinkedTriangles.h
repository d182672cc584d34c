#pragma once
// Owner of the linked triangle records TriangleTopology makes (buildTopology,
// linkRefinedTriangles): the records are one block, records[0] its start,
// freed when the owner goes. Not copyable; share it through a pointer to the
// owner when another thread reads the records.

#include "prep/MeshTriangle.h"
#include "prep/TriangleTopology.h"

#include <vector>

class LinkedTriangles {
public:
    LinkedTriangles() = default;
    ~LinkedTriangles() { TriangleTopology::deleteTriangles(records); }
    LinkedTriangles(const LinkedTriangles&) = delete;
    LinkedTriangles& operator=(const LinkedTriangles&) = delete;

    std::vector<MeshTriangle*> records;
};
