/*
 * Skins vertices one at a time: the bone matrices of a vertex are first blended into one matrix,
 * which then moves the position and, if wanted, turns the normal. All matrices are column-major,
 * with the translation in elements 12 to 14.
 */
#include "CpuSkinning.h"

#include "framework/Mat4.h"
#include "models/SkinningData.h"

#include <cstddef>

namespace {

// weight * matrix summed over the vertex's bones, as the shader's skinMatrix.
void blendMatrix(const SkinningData& skinning, std::size_t vertex, float out[16])
{
    // Each vertex has four slots, of which at most the first two are read; vertex 3 starts at slot
    // 12.
    const float* weights = skinning.getWeights() + 4 * vertex;
    const float* bones = skinning.getBoneIndices() + 4 * vertex;
    // The count is stored as a float, so 1.5 separates one bone from two without an exact
    // comparison.
    const int count = skinning.getBoneCounts()[vertex] > 1.5f ? 2 : 1;
    const std::vector<Mat4>& matrices = skinning.getBoneMatrixList();
    for (int e = 0; e < 16; ++e)
        out[e] = 0.0f;
    for (int b = 0; b < count; ++b) {
        const float* m = matrices[std::size_t(bones[b])].m;
        for (int e = 0; e < 16; ++e)
            out[e] += weights[b] * m[e];
    }
}

Vec3 transformPoint(const float m[16], const Vec3& p)
{
    return Vec3(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]);
}

// Leaves out the translation and does not renormalise, so a matrix that scales by 2 doubles the
// normal's length.
Vec3 transformDirection(const float m[16], const Vec3& n)
{
    return Vec3(m[0] * n.x + m[4] * n.y + m[8] * n.z, m[1] * n.x + m[5] * n.y + m[9] * n.z,
                m[2] * n.x + m[6] * n.y + m[10] * n.z);
}

}  // namespace

void skinVertices(const SkinningData& skinning, const std::vector<Vec3>& positions,
                  const std::vector<Vec3>& normals, std::vector<Vec3>& positionsOut,
                  std::vector<Vec3>* normalsOut)
{
    const std::size_t count = positions.size();
    positionsOut.resize(count);
    if (normalsOut)
        normalsOut->resize(count);
    float m[16];
    for (std::size_t v = 0; v < count; ++v) {
        blendMatrix(skinning, v, m);
        positionsOut[v] = transformPoint(m, positions[v]);
        if (normalsOut)
            (*normalsOut)[v] = transformDirection(m, normals[v]);
    }
}
