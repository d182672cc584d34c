/*
 * Turns the materials that the meshes of an Assimp scene refer to into NamedMaterial objects.
 * readAssimpMaterials() marks the used material slots, then creates an output for each, reads its
 * colour and passes its image reference to readImage(), which stores either encoded bytes or a
 * path. A material without a usable image still enters the list, with its image fields untouched.
 */
#include "mesh/AssimpMaterials.h"

#include "mesh/TextHelpers.h"

#include <assimp/material.h>
#include <assimp/scene.h>
#include <assimp/texture.h>

#include <cstdio>

namespace {

// The path of the material's base-colour image, or of its diffuse image for
// formats without base colour; false when it has neither.
bool colourTexturePath(const aiMaterial& material, aiString& path)
{
    for (aiTextureType type : {aiTextureType_BASE_COLOR, aiTextureType_DIFFUSE})
        if (material.GetTextureCount(type) > 0 && material.GetTexture(type, 0, &path) == AI_SUCCESS
            && path.length > 0)
            return true;
    return false;
}

// Leaves out.diffuse as it was when the material has neither colour.
void readColour(const aiMaterial& material, Material& out)
{
    aiColor4D colour;
    if (material.Get(AI_MATKEY_BASE_COLOR, colour) == AI_SUCCESS
        || material.Get(AI_MATKEY_COLOR_DIFFUSE, colour) == AI_SUCCESS)
        out.diffuse = Vec4(colour.r, colour.g, colour.b, colour.a);
}

// Where the image comes from: the encoded bytes of an embedded texture, or
// a file beside the mesh file.
void readImage(const aiScene& scene, const std::string& meshPath, const aiString& reference, NamedMaterial& out)
{
    // Asked before the reference is treated as a path, because Assimp can find an embedded texture
    // by its stored file name as well as by "*N".
    const std::pair<const aiTexture*, int> embedded = scene.GetEmbeddedTextureAndIndex(reference.C_Str());
    if (embedded.first != nullptr) {
        const aiTexture& texture = *embedded.first;
        const std::string name = meshPath + " (embedded image " + std::to_string(embedded.second) + ")";
        // mHeight 0 marks an encoded file of mWidth bytes; anything else holds raw texels.
        if (texture.mHeight != 0 || texture.pcData == nullptr || texture.mWidth == 0) {
            std::printf("Could not read image file %s: not an encoded image\n", name.c_str());
            return;
        }
        // pcData is declared as texels, but an encoded file is a run of bytes; the cast makes
        // mWidth count bytes, not four-byte texels.
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(texture.pcData);
        out.embeddedDiffuseMap.assign(bytes, bytes + texture.mWidth);
        out.diffuseMap = name;
        return;
    }
    // An unresolved "*N" is no file name; without this return it would become a path beside the
    // mesh.
    if (reference.C_Str()[0] == '*') {
        std::printf("Could not read image file %s (%s): no such embedded image\n", meshPath.c_str(),
                    reference.C_Str());
        return;
    }
    std::string file = reference.C_Str();
    // "tex\wood.png" becomes "tex/wood.png", so the '/' test and the folder join below see one
    // kind of separator.
    for (char& c : file)
        if (c == '\\')
            c = '/';
    std::string folder;
    directoryOf(meshPath, folder);
    out.diffuseMap = (file[0] == '/') ? file : folder + file;
}

}  // namespace

void readAssimpMaterials(const aiScene& scene, const std::string& meshPath, std::vector<NamedMaterial*>& materials)
{
    std::vector<bool> used(scene.mNumMaterials, false);
    for (unsigned m = 0; m < scene.mNumMeshes; ++m)
        if (scene.mMeshes[m] && scene.mMeshes[m]->mMaterialIndex < scene.mNumMaterials)
            used[scene.mMeshes[m]->mMaterialIndex] = true;
    for (unsigned i = 0; i < scene.mNumMaterials; ++i) {
        // Skipped slots close up: if only materials 0 and 2 are used, material 2 is appended
        // directly after material 0, so list positions are not scene indices.
        if (!used[i] || scene.mMaterials[i] == nullptr)
            continue;
        const aiMaterial& material = *scene.mMaterials[i];
        aiString name;
        material.Get(AI_MATKEY_NAME, name);
        NamedMaterial* out = new NamedMaterial(name.C_Str(), new Material());
        materials.push_back(out);
        readColour(material, *out->material);
        aiString reference;
        if (colourTexturePath(material, reference))
            readImage(scene, meshPath, reference, *out);
    }
}
