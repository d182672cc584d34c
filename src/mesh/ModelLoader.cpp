#include "mesh/ModelLoader.h"

#include "mesh/CreaseAngle.h"
#include "mesh/ModelObj.h"
#include "mesh/ModelOff.h"
#include "mesh/TextHelpers.h"

#include <cstdio>

ModelLoader* ModelLoader::instance()
{
    static ModelLoader loader;
    return &loader;
}

ModelFormat ModelLoader::formatOf(const std::string& path) const
{
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return FormatUnknown;
    std::string extension = path.substr(dot + 1, 3);
    toLowerAscii(extension);
    if (extension == "obj")
        return FormatObj;
    if (extension == "fbx")
        return FormatFbx;
    if (extension == "off")
        return FormatOff;
    if (extension == "3ds")
        return Format3ds;
    return FormatUnknown;
}

Model3D* ModelLoader::createModel(const std::string& path) const
{
    Model3D* model = nullptr;
    switch (formatOf(path)) {
    case FormatObj:
        model = new ModelObj();
        break;
    case FormatOff:
        model = new ModelOff();
        break;
    default:
        std::printf("Model Format not supported yet!");
        return nullptr;
    }
    if (!model->load(path)) {
        delete model;
        return nullptr;
    }
    if (creaseAngle_ >= 0.0f && model->sharpness.empty())
        markCreasesByAngle(*model, creaseAngle_);
    return model;
}
