#pragma once
// OpenSubdiv as the independent reference of our Loop refinement: its Far
// refiner over a triangle list, with the boundary rule our tables use
// (boundary edges are creases, boundary corners stay smooth).

#include "mesh/SharpnessTags.h"

#include <opensubdiv/far/topologyRefiner.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// A refiner over the triangles of indices (three per triangle), refined
// uniformly to the given level; the caller deletes it. Null when OpenSubdiv
// refuses the topology. tags, when given, become its creases, corners and
// creasing method. fullTopology keeps the whole topology of the last level,
// which PrimvarRefiner::Limit needs.
// fvar, when given, becomes face-varying channel 0: one value index per
// triangle corner into valueCount values, refined under linear.
struct OsdFaceVaryingChannel {
    const std::vector<uint32_t>* valueIndices;
    int valueCount;
    OpenSubdiv::Sdc::Options::FVarLinearInterpolation linear;
};
OpenSubdiv::Far::TopologyRefiner* createLoopRefiner(const std::vector<uint32_t>& indices, size_t vertexCount,
                                                     int levels, const SharpnessTags* tags = nullptr,
                                                     bool fullTopology = false,
                                                     const OsdFaceVaryingChannel* fvar = nullptr);

// A point as OpenSubdiv's primvar refiner and stencil tables interpolate it.
struct OsdPoint {
    float x, y, z;
    void Clear(void* = nullptr) { x = y = z = 0.0f; }
    void AddWithWeight(const OsdPoint& p, float w)
    {
        x += w * p.x;
        y += w * p.y;
        z += w * p.z;
    }
};
