/*
 * Evaluates a refined triangle surface on the CPU. build() makes a stencil table and the triangle
 * list of the finest level; update() runs the table over the control points, skinned or not, and
 * hands the result to the LitTriangles member that draw() uses. build() must have succeeded before
 * update(), which uses the table without testing it. Positions and normals go through one scratch
 * array, so their evaluations run one after the other.
 */
#include "OsdSurface.h"

#include "CpuSkinning.h"

#include "OsdReference.h"
#include "mesh/Model3D.h"

#include <opensubdiv/far/stencilTable.h>
#include <opensubdiv/far/stencilTableFactory.h>

using namespace OpenSubdiv;

namespace {

void copyPoints(const std::vector<Vec3>& from, std::vector<OsdSurface::Point>& to)
{
    to.resize(from.size());
    for (size_t v = 0; v < from.size(); ++v)
        to[v] = OsdSurface::Point{from[v].x, from[v].y, from[v].z};
}

}  // namespace

OsdSurface::~OsdSurface()
{
    delete stencils;
}

bool OsdSurface::build(const Model3D& mesh, int levels)
{
    Far::TopologyRefiner* refiner = createLoopRefiner(mesh.indices, mesh.positions.size(), levels, &mesh.sharpness);
    if (!refiner)
        return false;
    Far::StencilTableFactory::Options options;
    // Keeps only the last level's stencils, so result i is vertex i of that level and the face
    // corners read below index the results directly.
    options.generateIntermediateLevels = false;
    options.generateOffsets = true;
    stencils = const_cast<Far::StencilTable*>(Far::StencilTableFactory::Create(*refiner, options));

    const Far::TopologyLevel& last = refiner->GetLevel(levels);
    refinedIndices.clear();
    refinedIndices.reserve(size_t(last.GetNumFaces()) * 3);
    for (int f = 0; f < last.GetNumFaces(); ++f) {
        Far::ConstIndexArray corners = last.GetFaceVertices(f);
        for (int c = 0; c < corners.size(); ++c)
            refinedIndices.push_back(uint32_t(corners[c]));
    }
    // The level and corner arrays belong to the refiner, so it goes only after the indices are
    // copied, and before the test so that both returns free it.
    delete refiner;
    if (!stencils)
        return false;
    controlPositions = mesh.positions;
    controlNormals = mesh.normals;
    refinedPositions.resize(size_t(stencils->GetNumStencils()));
    refinedNormals.resize(refinedPositions.size());
    triangles.setIndices(refinedIndices);
    return true;
}

void OsdSurface::update(const SkinningData* skinning, bool suSh)
{
    const std::vector<Vec3>* positions = &controlPositions;
    const std::vector<Vec3>* normals = &controlNormals;
    if (skinning) {
        // Without SuSh no skinned normals are asked for; the normals pointer set below is then not
        // read.
        skinVertices(*skinning, controlPositions, controlNormals, skinnedPositions,
                     suSh ? &skinnedNormals : nullptr);
        positions = &skinnedPositions;
        normals = &skinnedNormals;
    }
    copyPoints(*positions, sourcePoints);
    stencils->UpdateValues(sourcePoints.data(), refinedPositions.data());
    if (suSh) {
        copyPoints(*normals, sourcePoints);
        stencils->UpdateValues(sourcePoints.data(), refinedNormals.data());
    } else {
        recomputeNormals();
    }
    triangles.setVertices(&refinedPositions[0].x, &refinedNormals[0].x, refinedPositions.size());
}

// Area-weighted vertex normals: each triangle adds its unnormalised face normal.
void OsdSurface::recomputeNormals()
{
    for (Point& n : refinedNormals)
        n.Clear();
    // The cross product is twice the triangle's area long, so larger triangles weigh more: legs 2
    // and 1 at a right angle give length 2. The sums stay unnormalised.
    for (size_t i = 0; i + 2 < refinedIndices.size(); i += 3) {
        const Point& a = refinedPositions[refinedIndices[i]];
        const Point& b = refinedPositions[refinedIndices[i + 1]];
        const Point& c = refinedPositions[refinedIndices[i + 2]];
        const Vec3 face = cross(Vec3(b.x - a.x, b.y - a.y, b.z - a.z), Vec3(c.x - a.x, c.y - a.y, c.z - a.z));
        const Point n{face.x, face.y, face.z};
        for (int k = 0; k < 3; ++k)
            refinedNormals[refinedIndices[i + size_t(k)]].AddWithWeight(n, 1.0f);
    }
}

bool OsdSurface::draw(int lightingModel, float smoothness) const
{
    return triangles.draw(lightingModel, smoothness);
}

size_t OsdSurface::stencilBytes() const
{
    if (!stencils)
        return 0;
    // Counts 8 bytes per stencil for its size and offset, then 4 per index and 4 per weight: 100
    // stencils with 700 weights make 800 + 2800 + 2800 = 6400.
    const size_t n = size_t(stencils->GetNumStencils());
    return n * 8 + stencils->GetControlIndices().size() * 4 + stencils->GetWeights().size() * 4;
}
