#pragma once
// A procedural four-bone skinning of one mesh: a chain of bones laid along the
// vertical axis of the mesh's bounding box, the per-vertex binding to one or
// two neighbouring bones, and the bone matrices the skinning shaders receive
// as "MatBones[0]". The per-vertex arrays are plain client arrays that the
// drawing code hands to glVertexAttribPointer.

#include "framework/Mat4.h"
#include "prep/GpuLayout.h"

#include <vector>

class IModel;
class Skeleton;

class SkinningData {
public:
    static const int BoneCount = GpuLayout::boneCount;

    SkinningData();
    ~SkinningData();
    SkinningData(const SkinningData&) = delete;
    SkinningData& operator=(const SkinningData&) = delete;

    // Builds the skeleton and binds every vertex of the model. False (and
    // nothing usable) when the model has no bounding box or no positions.
    bool build(const IModel* model);

    // Sets the bone orientations for time t (seconds): bones 1 and 3 swing by
    // up to 10 degrees about a slowly turning axis, bones 2 and 4 stay straight.
    void update(float t);
    // The time of the last update (0 before the first).
    float getTime() const { return time; }
    // Recomputes the bone matrices from the current orientations.
    void computeMatrices();

    int getVertexCount() const { return int(vertexIds.size()); }
    int getBoneCount() const { return int(boneMatrices.size()); }
    const Skeleton* getSkeleton() const { return skeleton; }

    // Per vertex: 4 weights (w, 1 - w, 0, 0), 4 bone numbers as floats
    // (b, b + 1, 0, 0), 1 bone count (1 or 2), 1 vertex id.
    const float* getWeights() const { return weights.data(); }
    const float* getBoneIndices() const { return boneIndices.data(); }
    const float* getBoneCounts() const { return boneCounts.data(); }
    const float* getVertexIds() const { return vertexIds.data(); }
    // The skin matrices, bone id - 1 at position id - 1, column-major.
    const float* getBoneMatrices() const { return boneMatrices.empty() ? nullptr : boneMatrices[0].m; }
    const std::vector<Mat4>& getBoneMatrixList() const { return boneMatrices; }

private:
    void buildSkeleton(float bottomY, float centreX, float centreZ, float segment);
    void bindVertex(int id, float x);

    Skeleton* skeleton;
    std::vector<float> weights;
    std::vector<float> boneIndices;
    std::vector<float> boneCounts;
    std::vector<float> vertexIds;
    std::vector<Mat4> boneMatrices;
    float time = 0.0f;
};
