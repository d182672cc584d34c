#pragma once
// The CPU side of preparing a mesh for GPU subdivision: the level-1 topology
// and patches, and the flat arrays a BFT model uploads. The structure of one
// Loop step of the mesh (one the caller has read already, or one read from
// its file) gives the level-1 vertex count and triangles; the level-1
// positions themselves are computed on the GPU.

#include "mesh/SharpnessTags.h"
#include "prep/LinkedTriangles.h"
#include "prep/PatchList.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Model3D;

class BFTModelData {
public:
    PatchList patches;  // one per level-1 triangle, 4 per coarse triangle
    int level1VertexCount = 0;
    // What the rows of patches the shared tables cannot express are built
    // from, later, when a level is first drawn: the level-1 index list
    // (patch p is triangle p, corners before rotation), one flag per level-1
    // vertex (see findCreaseVertices).
    std::vector<uint32_t> level1Indices;
    std::vector<uint8_t> creaseVertices;
    // The sharpness tags of the level-1 mesh (those of the coarse mesh
    // carried through the first step) and, per patch, 1 when one of its
    // corners is a sharp vertex, a slit dart or ends a sharp edge: the
    // patches whose surface the sharpness shapes from level 1 on.
    SharpnessTags level1Sharpness;
    std::vector<uint8_t> sharpPatches;
    // Per patch, the patches across its edges (TriangleTopology::buildPatches),
    // for SurfaceLayout::build; empty when the level-1 triangles were linked
    // from their own index list. Its user may free it.
    std::vector<uint32_t> level1Across;

    // Reads the file (with its tags), takes one Loop step of its structure and
    // builds its patches. False, after the readers' or the topology's message,
    // when any step fails; the mesh read is freed in every case.
    bool build(const std::string& path);
    // The same on a mesh already read, which stays as it is: only the
    // structure of the Loop step is computed, not the level-1 positions.
    // False, after the topology's message, when a step fails.
    // afterLoopStep, when given, runs once the Loop step has accepted the
    // mesh, before the patches are built.
    bool build(const Model3D& coarse, const std::function<void()>& afterLoopStep = nullptr);
    // The two halves of build: the Loop step's structure (level1VertexCount,
    // level1Indices, level1Sharpness; everything else cleared), then the
    // patches of those triangles and their flags. False, after the
    // topology's message, when the step fails (the level-1 arrays are then
    // left empty).
    bool takeLoopStep(const Model3D& coarse);
    bool buildLevel1Patches();

    // creaseWeightsOwn for every vertex that is a corner of some patch of type
    // CornerBoundary or CornerBoundaryEdge with a valence above 7: a boundary
    // vertex whose interior edges take the crease weights; creaseWeightsSet
    // for a vertex whose rule in the tags (SharpnessTags::creaseWeights)
    // differs from that, which the shared tables, built on the fans alone,
    // cannot express anywhere in a patch; 0 for all others.
    static constexpr uint8_t creaseWeightsOwn = 1;
    static constexpr uint8_t creaseWeightsSet = 2;
    static std::vector<uint8_t> findCreaseVertices(const PatchList& patches, size_t vertexCount,
                                                   const SharpnessTags& tags = SharpnessTags());

    // The sharpPatches flags above for patches over a mesh of vertexCount
    // vertices with the given tags.
    static std::vector<uint8_t> findSharpPatches(const PatchList& patches, size_t vertexCount,
                                                 const SharpnessTags& tags);

    // The linked records of the coarse triangles (TriangleTopology::buildTopology
    // over the coarse indices) from takeLoopStep until buildLevel1Patches lets
    // go of them; null outside that time. They are only read from then on, so
    // a holder may read them on another thread and keeps them alive.
    std::shared_ptr<const std::vector<MeshTriangle*>> getCoarseTriangles() const
    {
        if (!coarseTriangles)
            return nullptr;
        return std::shared_ptr<const std::vector<MeshTriangle*>>(coarseTriangles, &coarseTriangles->records);
    }

    // count values, position i holding i from first on (positions before first stay 0).
    static std::vector<uint32_t> identityIndices(uint32_t first, uint32_t count);

private:
    // The linked coarse triangles, from takeLoopStep to buildLevel1Patches,
    // which links the level-1 triangles from them and frees them.
    std::shared_ptr<LinkedTriangles> coarseTriangles;
};
