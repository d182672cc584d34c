#include "models/AnimationRegistry.h"
#include "models/IModel.h"
#include "models/SkinningData.h"

AnimationRegistry* AnimationRegistry::getInstance()
{
    static AnimationRegistry registry;
    return &registry;
}

AnimationRegistry::~AnimationRegistry()
{
    for (auto& entry : entries)
        delete entry.second;
}

SkinningData* AnimationRegistry::lookup(const IModel* model)
{
    if (!model || !model->getVertices())
        return nullptr;
    const std::size_t key = model->getVertices()->size();
    auto found = entries.find(key);
    if (found != entries.end())
        return found->second;
    SkinningData* data = new SkinningData();
    if (!data->build(model)) {
        delete data;
        return nullptr;
    }
    entries[key] = data;
    return data;
}
