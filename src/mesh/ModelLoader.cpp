/*
 * Turns a path into a loaded mesh that the caller owns. formatOf judges the path's extension
 * without opening the file, and createModel picks the reader class from its answer. The mesh is
 * then loaded, checked for finite coordinates and, if the options ask for it, given creases, in
 * that order, so only a mesh that passed the check is marked.
 */
#include "mesh/ModelLoader.h"

#include "mesh/ModelAssimp.h"
#include "mesh/CreaseAngle.h"
#include "mesh/ModelObj.h"
#include "mesh/ModelOff.h"
#include "mesh/TextHelpers.h"

#include <assimp/Importer.hpp>

#include <cmath>
#include <cstdio>

ModelLoader* ModelLoader::instance()
{
    static ModelLoader loader;
    return &loader;
}

ModelFormat ModelLoader::formatOf(const std::string& path) const
{
    const size_t dot = path.rfind('.');
    // A slash after the last dot means the dot belongs to a folder, as in "meshes.v2/cube", so the
    // file has no extension.
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos)
        return FormatUnknown;
    std::string extension = path.substr(dot + 1);
    toLowerAscii(extension);
    const std::string firstThree = extension.substr(0, 3);
    if (firstThree == "obj")
        return FormatObj;
    if (firstThree == "off")
        return FormatOff;
    if (extension == "ply")
        return FormatPly;
    if (extension == "stl")
        return FormatStl;
    if (extension == "gltf" || extension == "glb")
        return FormatGltf;
    // Assimp is asked only about extensions that no earlier test matched, with the leading dot put
    // back.
    if (!extension.empty() && Assimp::Importer().IsExtensionSupported("." + extension))
        return FormatAssimp;
    return FormatUnknown;
}

namespace {

bool isFinite(const Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// An infinite or NaN coordinate poisons every sum it enters: the extent, the
// centre, the subdivided positions and the topology's position weld. Such a
// mesh is refused with the file and the cause named, whatever the format.
bool positionsAreFinite(const Model3D& model, const std::string& path)
{
    for (const Vec3& p : model.positions)
        if (!isFinite(p)) {
            std::printf("Mesh file %s has a vertex position with a coordinate that is not a finite number!\n",
                        path.c_str());
            return false;
        }
    return true;
}

}  // namespace

Model3D* ModelLoader::createModel(const std::string& path, const ModelReadOptions& options) const
{
    Model3D* model = nullptr;
    switch (formatOf(path)) {
    case FormatObj:
        model = new ModelObj();
        break;
    case FormatOff:
        model = new ModelOff();
        break;
    case FormatStl:
        model = new ModelAssimp(true);
        break;
    case FormatPly:
    case FormatGltf:
    case FormatAssimp:
        model = new ModelAssimp(false);
        break;
    default:
        std::printf("Model Format not supported yet!");
        return nullptr;
    }
    // The check runs only after a successful load; either failure deletes the model here, so the
    // caller never gets a partly read mesh.
    if (!model->load(path) || !positionsAreFinite(*model, path)) {
        delete model;
        return nullptr;
    }
    // An angle of 0 still marks creases, and sharpness tags the reader found take precedence over
    // the angle.
    if (options.creaseAngle >= 0.0f && model->sharpness.empty())
        markCreasesByAngle(*model, options.creaseAngle);
    return model;
}
