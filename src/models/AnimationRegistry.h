#pragma once
// Process-wide holder of the skinning data of every model, keyed by the
// model's geometry (its positions and bounding box): the coarse and the BFT
// model of one mesh hold the same geometry and share one SkinningData; two
// different meshes get their own, whatever their vertex counts. Entries live
// until the process exits.

#include "framework/Vec3.h"

#include <vector>

class IModel;
class SkinningData;

class AnimationRegistry {
public:
    // The registry, created on first use.
    static AnimationRegistry* getInstance();

    // The skinning data for the model's geometry, built on first request;
    // null when the model has no vertices or no bounding box.
    SkinningData* lookup(const IModel* model);

    ~AnimationRegistry();
    AnimationRegistry(const AnimationRegistry&) = delete;
    AnimationRegistry& operator=(const AnimationRegistry&) = delete;

private:
    AnimationRegistry() {}

    struct Entry {
        std::vector<Vec3> positions;
        Vec3 boxMin, boxMax;
        SkinningData* data;
    };
    std::vector<Entry> entries;
};
