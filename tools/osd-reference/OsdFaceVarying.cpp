#include "OsdFaceVarying.h"

#include <opensubdiv/far/primvarRefiner.h>
#include <opensubdiv/far/topologyDescriptor.h>
#include <opensubdiv/far/topologyRefinerFactory.h>

using namespace OpenSubdiv;

namespace {

Sdc::Options::FVarLinearInterpolation optionOf(UvInterpolation rule)
{
    switch (rule) {
    case UvInterpolation::corners:
        return Sdc::Options::FVAR_LINEAR_CORNERS_ONLY;
    case UvInterpolation::smooth:
        return Sdc::Options::FVAR_LINEAR_NONE;
    default:
        return Sdc::Options::FVAR_LINEAR_ALL;
    }
}

struct Uv {
    float u, v;
    void Clear(void* = nullptr) { u = v = 0.0f; }
    void AddWithWeight(const Uv& p, float w)
    {
        u += w * p.u;
        v += w * p.v;
    }
};

}  // namespace

Far::TopologyRefiner* createUvRefiner(const Model3D& mesh, UvInterpolation rule, int levels, bool fullTopology)
{
    typedef Far::TopologyRefinerFactory<Far::TopologyDescriptor> Factory;
    const std::vector<int> faceSizes(mesh.indices.size() / 3, 3);
    const std::vector<int> faceVertices(mesh.indices.begin(), mesh.indices.end());
    const std::vector<int> faceValues(mesh.texCoordIndices.begin(), mesh.texCoordIndices.end());
    Far::TopologyDescriptor descriptor;
    descriptor.numVertices = int(mesh.positions.size());
    descriptor.numFaces = int(faceSizes.size());
    descriptor.numVertsPerFace = faceSizes.data();
    descriptor.vertIndicesPerFace = faceVertices.data();
    Far::TopologyDescriptor::FVarChannel channel;
    channel.numValues = int(mesh.texCoords.size() / 2);
    channel.valueIndices = faceValues.data();
    descriptor.numFVarChannels = 1;
    descriptor.fvarChannels = &channel;
    std::vector<int> creasePairs, cornerVertices;
    std::vector<float> creaseWeights, cornerWeights;
    for (const SharpEdge& e : mesh.sharpness.edges) {
        creasePairs.insert(creasePairs.end(), {int(e.a), int(e.b)});
        creaseWeights.push_back(e.sharpness);
    }
    for (const SharpCorner& c : mesh.sharpness.corners) {
        cornerVertices.push_back(int(c.vertex));
        cornerWeights.push_back(c.sharpness);
    }
    descriptor.numCreases = int(creaseWeights.size());
    descriptor.creaseVertexIndexPairs = creasePairs.data();
    descriptor.creaseWeights = creaseWeights.data();
    descriptor.numCorners = int(cornerWeights.size());
    descriptor.cornerVertexIndices = cornerVertices.data();
    descriptor.cornerWeights = cornerWeights.data();
    Sdc::Options options;
    options.SetVtxBoundaryInterpolation(Sdc::Options::VTX_BOUNDARY_EDGE_ONLY);
    options.SetFVarLinearInterpolation(optionOf(rule));
    options.SetCreasingMethod(mesh.sharpness.method == CreaseMethod::chaikin ? Sdc::Options::CREASE_CHAIKIN
                                                                             : Sdc::Options::CREASE_UNIFORM);
    Far::TopologyRefiner* refiner = Factory::Create(descriptor, Factory::Options(Sdc::SCHEME_LOOP, options));
    if (refiner) {
        Far::TopologyRefiner::UniformOptions uniform(levels);
        uniform.fullTopologyInLastLevel = fullTopology;
        refiner->RefineUniform(uniform);
    }
    return refiner;
}

std::vector<float> osdCornerTexCoords(const Far::TopologyRefiner& refiner, const Model3D& mesh, bool limit)
{
    std::vector<std::vector<Uv>> levels(size_t(refiner.GetMaxLevel()) + 1);
    for (int l = 0; l <= refiner.GetMaxLevel(); ++l)
        levels[size_t(l)].resize(size_t(refiner.GetLevel(l).GetNumFVarValues(0)));
    for (size_t t = 0; t < levels[0].size(); ++t)
        levels[0][t] = {mesh.texCoords[2 * t], mesh.texCoords[2 * t + 1]};
    const Far::PrimvarRefiner primvars(refiner);
    for (int l = 1; l <= refiner.GetMaxLevel(); ++l) {
        const Uv* source = levels[size_t(l - 1)].data();
        Uv* destination = levels[size_t(l)].data();
        primvars.InterpolateFaceVarying(l, source, destination, 0);
    }
    std::vector<Uv> values = levels.back();
    if (limit) {
        std::vector<Uv> limited(values.size());
        const Uv* source = values.data();
        Uv* destination = limited.data();
        primvars.LimitFaceVarying(source, destination, 0);
        values.swap(limited);
    }
    const Far::TopologyLevel& last = refiner.GetLevel(refiner.GetMaxLevel());
    std::vector<float> corners;
    for (int f = 0; f < last.GetNumFaces(); ++f) {
        for (Far::Index value : last.GetFaceFVarValues(f, 0))
            corners.insert(corners.end(), {values[size_t(value)].u, values[size_t(value)].v});
    }
    return corners;
}
