#pragma once
// The materials of a scene Assimp has read, as the OBJ reader's library
// gives them: one NamedMaterial per material a mesh of the scene uses, in
// the scene's order, with its diffuse (base) colour and the image of that
// colour. glTF's base-colour texture is taken first, else the diffuse
// texture; an image embedded in the file (a GLB buffer, "*N" references)
// keeps its encoded bytes, any other is a file relative to the mesh file's
// folder. Nothing here decodes an image.
#include "mesh/NamedMaterial.h"

#include <string>
#include <vector>

struct aiScene;

// Appends to materials (which the caller owns). An embedded image that is
// not an encoded file (raw texels) is reported and left out.
void readAssimpMaterials(const aiScene& scene, const std::string& meshPath, std::vector<NamedMaterial*>& materials);
