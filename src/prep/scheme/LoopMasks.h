#pragma once
// The Loop masks of one subdivision step on a linked triangle mesh: which
// input vertices, with which weights, make each vertex point and each edge
// point. The CPU step applies them to positions and normals; the stencil
// rows of the GPU step store them, pair for pair in the same order, so both
// produce the same floats.

#include "prep/MeshTriangle.h"
#include "prep/TriangleTopology.h"

#include <cstdint>
#include <vector>

struct WeightedVertex {
    float weight;
    uint32_t vertex;
};

class SharpnessLevel;

// The limit of a vertex: the masks of its limit position and of its two limit
// tangents, whose cross product (tangent1 x tangent2) is the limit normal,
// facing the front of the faces.
struct LimitMasks {
    std::vector<WeightedVertex> position;
    std::vector<WeightedVertex> tangent1;
    std::vector<WeightedVertex> tangent2;
};

class LoopMasks {
public:
    // The weights are those useLoopWeights chooses (LoopScheme.h);
    // sharpness, when given, holds the sharp edges and vertices of the level
    // and must outlive this object.
    explicit LoopMasks(const SharpnessLevel* sharpness = nullptr) : sharpness(sharpness)
    {
    }

    // Vertex point of corner i of t, classified by buildTopology: the vertex
    // first, then its neighbours (those of weight 0 left out under the
    // crease rules; a slit dart the smooth mask of the dart's fan). False
    // (with the walk message) when the neighbour links around the vertex are
    // broken.
    bool vertexMask(const MeshTriangle& t, int i, std::vector<WeightedVertex>& mask) const;
    // Edge point of edge j of t (from vertex[j] to vertex[(j + 1) % 3]): a
    // sharp edge's midpoint, blended with the smooth mask in the step where
    // its sharpness runs out.
    void edgeMask(const MeshTriangle& t, int j, std::vector<WeightedVertex>& mask) const;

    // The limit masks of corner i of t under the rule of its sharp features
    // at this level (boundary edges counting as infinitely sharp), as
    // OpenSubdiv's limit: smooth and dart vertices (slit darts too, over the
    // dart's fan; SharpnessTags::slitDarts) the smooth masks, crease
    // vertices the curve masks, corners their own point. False (with the
    // walk message) when the links around the vertex are broken. Where an
    // interior vertex takes the crease or corner rule, the normal does not
    // depend on where its ring starts: a crease's is that of both its sides
    // (the cross tangents of the two sectors subtracted), a corner's that of
    // the smooth tangents; OpenSubdiv's picks one sector.
    bool limitMasks(const MeshTriangle& t, int i, LimitMasks& masks) const;
    // The limit masks of corner i of t as seen from t: at a corner that
    // stays a corner for good (an infinite sharpness of its own, or three
    // infinitely sharp edges or more, boundary edges counting), the vertex
    // itself and two tangents whose cross product is t's own normal there
    // (see sectorCornerFaceTangents in LoopScheme.h); everywhere else the
    // masks of limitMasks, unchanged. False as limitMasks.
    bool faceCornerLimitMasks(const MeshTriangle& t, int i, LimitMasks& masks) const;

    // The valence whose crease weights the interior edges at corner i of t
    // take, 0 for none: the vertex's rule in the tags when it has one, else
    // usesCreaseWeights of the corner's type and valence.
    int creaseWeightValence(const MeshTriangle& t, int i) const;

private:
    void smoothLimit(uint32_t v, const std::vector<uint32_t>& ring, LimitMasks& masks) const;
    void slitDartLimit(uint32_t v, const std::vector<uint32_t>& ring, LimitMasks& masks) const;
    bool slitDartMask(const MeshTriangle& t, int i, std::vector<WeightedVertex>& mask) const;
    void creaseLimit(const MeshTriangle& t, int i, const std::vector<uint32_t>& ring, int leading, int trailing,
                     LimitMasks& masks) const;
    void interiorCornerLimit(uint32_t v, const std::vector<uint32_t>& ring, LimitMasks& masks) const;
    static void cornerLimit(uint32_t v, const std::vector<uint32_t>& ring, LimitMasks& masks);
    bool interiorMask(const MeshTriangle& t, int i, std::vector<WeightedVertex>& mask) const;
    bool boundaryMask(const MeshTriangle& t, int i, std::vector<WeightedVertex>& mask) const;
    void interiorEdgeEnds(const MeshTriangle& t, int j, std::vector<WeightedVertex>& mask) const;
    bool sharpVertexMask(const MeshTriangle& t, int i, std::vector<WeightedVertex>& mask) const;
    bool fan(const MeshTriangle& t, int i, std::vector<uint32_t>& ring) const;
    void ruleWeights(int rule, bool interior, const std::vector<float>& edgeSharpness,
                     std::vector<float>& weights) const;
    void blendEdgeMask(float s, std::vector<WeightedVertex>& mask) const;

    TriangleTopology topology;
    const SharpnessLevel* sharpness;
};

// Sum of mask weights times values[vertex], accumulated in mask order.
template <typename Value>
Value applyMask(const std::vector<WeightedVertex>& mask, const std::vector<Value>& values)
{
    Value sum{};
    for (const WeightedVertex& p : mask)
        sum += values[p.vertex] * p.weight;
    return sum;
}

// The neighbours of the boundary vertex v of t in fan order: from the
// boundary edge reached turning forward, across the fan, to the other
// boundary edge. False (after the walk's message) when the links around v
// are broken.
bool boundaryFan(const TriangleTopology& topology, const MeshTriangle& t, uint32_t v,
                 std::vector<uint32_t>& ring);
