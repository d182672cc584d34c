/*
 * Turns a triangle list, with optional sharpness tags and one optional face-varying channel, into
 * a topology descriptor, has the factory build a Loop refiner from it and refines that uniformly.
 * The descriptor holds only pointers into local arrays, so each array must stay alive and
 * unchanged until Factory::Create returns. The options are passed along with it, so they too must
 * be complete by then.
 */
#include "OsdReference.h"

#include <opensubdiv/far/topologyDescriptor.h>
#include <opensubdiv/far/topologyRefinerFactory.h>

using namespace OpenSubdiv;

Far::TopologyRefiner* createLoopRefiner(const std::vector<uint32_t>& indices, size_t vertexCount, int levels,
                                        const SharpnessTags* tags, bool fullTopology,
                                        const OsdFaceVaryingChannel* fvar)
{
    typedef Far::TopologyRefinerFactory<Far::TopologyDescriptor> Factory;
    // One entry of 3 per triangle: 12 indices give 4 faces of 3 corners.
    const std::vector<int> faceSizes(indices.size() / 3, 3);
    const std::vector<int> faceVertices(indices.begin(), indices.end());
    Far::TopologyDescriptor descriptor;
    descriptor.numVertices = int(vertexCount);
    descriptor.numFaces = int(faceSizes.size());
    descriptor.numVertsPerFace = faceSizes.data();
    descriptor.vertIndicesPerFace = faceVertices.data();
    // Declared outside the branch below because the descriptor keeps their addresses until Create.
    Far::TopologyDescriptor::FVarChannel channel;
    std::vector<int> faceValues;
    Sdc::Options options;
    if (fvar) {
        faceValues.assign(fvar->valueIndices->begin(), fvar->valueIndices->end());
        channel.numValues = fvar->valueCount;
        channel.valueIndices = faceValues.data();
        descriptor.numFVarChannels = 1;
        descriptor.fvarChannels = &channel;
        options.SetFVarLinearInterpolation(fvar->linear);
    }
    // Filled completely before data() is taken, since a later push_back could move the storage.
    std::vector<int> creasePairs, cornerVertices;
    std::vector<float> creaseWeights, cornerWeights;
    options.SetVtxBoundaryInterpolation(Sdc::Options::VTX_BOUNDARY_EDGE_ONLY);
    if (tags) {
        // Two vertex indices but one weight per crease, so numCreases counts the weights: 3 edges
        // give 6 indices and 3 weights.
        for (const SharpEdge& e : tags->edges) {
            creasePairs.push_back(int(e.a));
            creasePairs.push_back(int(e.b));
            creaseWeights.push_back(e.sharpness);
        }
        for (const SharpCorner& c : tags->corners) {
            cornerVertices.push_back(int(c.vertex));
            cornerWeights.push_back(c.sharpness);
        }
        descriptor.numCreases = int(creaseWeights.size());
        descriptor.creaseVertexIndexPairs = creasePairs.data();
        descriptor.creaseWeights = creaseWeights.data();
        descriptor.numCorners = int(cornerWeights.size());
        descriptor.cornerVertexIndices = cornerVertices.data();
        descriptor.cornerWeights = cornerWeights.data();
        options.SetCreasingMethod(tags->method == CreaseMethod::chaikin ? Sdc::Options::CREASE_CHAIKIN
                                                                        : Sdc::Options::CREASE_UNIFORM);
    }
    // The factory copies the topology, so the local arrays may go afterwards.
    Far::TopologyRefiner* refiner = Factory::Create(descriptor, Factory::Options(Sdc::SCHEME_LOOP, options));
    // A refused topology skips the refinement and reaches the caller as null.
    if (refiner) {
        Far::TopologyRefiner::UniformOptions uniform(levels);
        uniform.fullTopologyInLastLevel = fullTopology;
        refiner->RefineUniform(uniform);
    }
    return refiner;
}
