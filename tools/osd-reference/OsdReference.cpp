#include "OsdReference.h"

#include <opensubdiv/far/topologyDescriptor.h>
#include <opensubdiv/far/topologyRefinerFactory.h>

using namespace OpenSubdiv;

Far::TopologyRefiner* createLoopRefiner(const std::vector<uint32_t>& indices, size_t vertexCount, int levels)
{
    typedef Far::TopologyRefinerFactory<Far::TopologyDescriptor> Factory;
    const std::vector<int> faceSizes(indices.size() / 3, 3);
    const std::vector<int> faceVertices(indices.begin(), indices.end());
    Far::TopologyDescriptor descriptor;
    descriptor.numVertices = int(vertexCount);
    descriptor.numFaces = int(faceSizes.size());
    descriptor.numVertsPerFace = faceSizes.data();
    descriptor.vertIndicesPerFace = faceVertices.data();
    Sdc::Options options;
    options.SetVtxBoundaryInterpolation(Sdc::Options::VTX_BOUNDARY_EDGE_ONLY);
    // The factory copies the topology, so the local arrays may go afterwards.
    Far::TopologyRefiner* refiner = Factory::Create(descriptor, Factory::Options(Sdc::SCHEME_LOOP, options));
    if (refiner)
        refiner->RefineUniform(Far::TopologyRefiner::UniformOptions(levels));
    return refiner;
}
