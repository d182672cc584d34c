#include "models/SkinningData.h"
#include "models/Bone.h"
#include "models/IModel.h"
#include "models/Skeleton.h"
#include "mesh/Model3D.h"

#include <cmath>

SkinningData::SkinningData() : skeleton(nullptr)
{
}

SkinningData::~SkinningData()
{
    delete skeleton;
}

bool SkinningData::build(const IModel* model)
{
    const BoundingBox* box = model ? model->getBoundingBox() : nullptr;
    const std::vector<Vec3>* positions = model ? model->getVertices() : nullptr;
    if (!box || !positions)
        return false;

    const size_t count = positions->size();
    weights.clear();
    boneIndices.clear();
    boneCounts.clear();
    vertexIds.clear();
    weights.reserve(4 * count);
    boneIndices.reserve(4 * count);
    boneCounts.reserve(count);
    vertexIds.reserve(count);

    // The bones stand on the centre of the box's bottom face and split its
    // height (the extent along +y) into four equal segments.
    const Vec3 extent = box->max - box->min;
    const Vec3 centre = (box->min + box->max) * 0.5f;
    const float height = extent.y;
    const float segment = height / 4.0f;
    buildSkeleton(centre.y - height * 0.5f, centre.x, centre.z, segment);

    for (size_t o = 0; o < count; ++o) {
        // A flat model has no height to split: every vertex follows the first bone.
        const float x = segment > 0.0f ? ((*positions)[o].y - box->min.y) / segment : 0.0f;
        bindVertex(int(o), x);
    }
    return true;
}

void SkinningData::buildSkeleton(float bottomY, float centreX, float centreZ, float segment)
{
    delete skeleton;
    skeleton = new Skeleton();
    boneMatrices.clear();
    for (int h = 0; h < BoneCount; ++h) {
        Bone* bone = new Bone(h + 1, segment);
        skeleton->addBone(bone);
        bone->localMatrix = h == 0 ? Mat4::translation(centreX, bottomY, centreZ)
                                   : Mat4::translation(0.0f, segment, 0.0f);
        boneMatrices.push_back(Mat4());
    }
}

// x is the vertex's height in segment lengths above the bottom of the box.
// Between the middles of bones b and b + 1 the weight of b falls linearly from
// 1 to 0; below the first middle and above the last one the vertex follows that
// bone alone.
void SkinningData::bindVertex(int id, float x)
{
    int b = int(std::floor(x - 0.5f));
    const float f = x - float(b);
    float w = 1.0f - std::fabs(f - 0.5f);
    if (w < 0.0f)
        w = 0.0f;
    float boneCount = 2.0f;
    if (b < 0) {
        b = 0;
        w = 1.0f;
        boneCount = 1.0f;
    }
    if (b + 1 >= BoneCount) {
        b = BoneCount - 1;
        w = 1.0f;
        boneCount = 1.0f;
    }
    const float entryWeights[4] = {w, 1.0f - w, 0.0f, 0.0f};
    const float entryBones[4] = {float(b), float(b + 1), 0.0f, 0.0f};
    weights.insert(weights.end(), entryWeights, entryWeights + 4);
    boneIndices.insert(boneIndices.end(), entryBones, entryBones + 4);
    boneCounts.push_back(boneCount);
    vertexIds.push_back(float(id));
}

void SkinningData::update(float t)
{
    if (!skeleton)
        return;
    time = t;
    const std::vector<Bone*>& bones = skeleton->getBones();
    const Vec3 axis(std::sin(t / 2.0f), -std::sin(t / 2.0f), std::cos(t / 2.0f));
    for (size_t k = 0; k < bones.size(); ++k) {
        if (k % 2 == 0) {
            const float angle = 10.0f * std::sin(3.0001f * t);
            bones[k]->orientation = Vec4::quaternionFromAxisAngle(axis, angle);
        } else {
            bones[k]->orientation = Vec4(0.0f, 0.0f, 0.0f, 1.0f);
        }
    }
}

void SkinningData::computeMatrices()
{
    if (!skeleton)
        return;
    skeleton->computeMatrices();
    for (Bone* bone : skeleton->getBones())
        boneMatrices[bone->id - 1] = bone->skinMatrix;
}
