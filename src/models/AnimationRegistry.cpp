/*
 * Finds skinning data by a linear search over the geometries seen so far, and builds and stores it
 * on a miss. Box corners are compared before positions, and both bytewise, so meshes match only
 * when their floats have identical bits.
 */
#include "models/AnimationRegistry.h"
#include "mesh/BoundingBox.h"
#include "models/IModel.h"
#include "models/SkinningData.h"

#include <cstring>

namespace {

bool sameBits(const Vec3& a, const Vec3& b)
{
    return std::memcmp(&a, &b, sizeof(Vec3)) == 0;
}

bool samePositions(const std::vector<Vec3>& a, const std::vector<Vec3>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Vec3)) == 0);
}

}  // namespace

AnimationRegistry* AnimationRegistry::getInstance()
{
    static AnimationRegistry registry;
    return &registry;
}

AnimationRegistry::~AnimationRegistry()
{
    for (Entry& entry : entries)
        delete entry.data;
}

SkinningData* AnimationRegistry::lookup(const IModel* model)
{
    if (!model || !model->getVertices() || !model->getBoundingBox())
        return nullptr;
    const std::vector<Vec3>& positions = *model->getVertices();
    const BoundingBox& box = *model->getBoundingBox();
    for (const Entry& entry : entries)
        if (sameBits(entry.boxMin, box.min) && sameBits(entry.boxMax, box.max)
            && samePositions(entry.positions, positions))
            return entry.data;
    SkinningData* data = new SkinningData();
    // A failed build is not stored, so the next lookup of the same geometry tries again.
    if (!data->build(model)) {
        delete data;
        return nullptr;
    }
    // The entry copies the positions, so the key does not depend on the model staying alive.
    entries.push_back(Entry{positions, box.min, box.max, data});
    return data;
}
