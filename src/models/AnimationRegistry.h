#pragma once
// Process-wide holder of the skinning data of every model, keyed by vertex
// count: the coarse and the BFT model of one mesh (and any two meshes with
// the same vertex count) share one SkinningData, built from the first model
// looked up. Entries live until the process exits.

#include <cstddef>
#include <map>

class IModel;
class SkinningData;

class AnimationRegistry {
public:
    // The registry, created on first use.
    static AnimationRegistry* getInstance();

    // The skinning data for the model's vertex count, built on first request;
    // null when the model has no vertices or no bounding box.
    SkinningData* lookup(const IModel* model);

    ~AnimationRegistry();
    AnimationRegistry(const AnimationRegistry&) = delete;
    AnimationRegistry& operator=(const AnimationRegistry&) = delete;

private:
    AnimationRegistry() {}

    std::map<std::size_t, SkinningData*> entries;
};
