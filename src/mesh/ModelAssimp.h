#pragma once
// Reader for the formats Assimp imports (PLY, STL, glTF 2.0 and the other
// common ones). Every mesh of the scene joins one triangle list, placed by
// its node transforms. Polygons become fans from their first corner, as the
// OBJ reader splits quads (a, b, c, d) into (a, b, c), (a, c, d); points and
// lines are dropped. Corners Assimp stored apart with equal attributes are
// joined again; weldByPosition also joins corners that share only their
// position (for formats that store every triangle on its own, like STL).
// Normals come from the file when every vertex has one and weldByPosition is
// off, otherwise they are computed. Texture channel 0 becomes texCoords and
// texCoordIndices (face-varying: the welds above never merge two pairs); a
// scene where only some meshes have it, or with a value that is not finite,
// loads without texture coordinates and says so, naming the file. The
// materials the meshes use, with their colour images, come from
// AssimpMaterials.
#include "mesh/Model3D.h"

struct aiScene;

class ModelAssimp : public Model3D {
public:
    explicit ModelAssimp(bool weldByPosition) : weldByPosition_(weldByPosition) {}

    // Prints "Could not read mesh file <path>: <reason>" when Assimp fails and
    // "No triangles in mesh file <path>!" when the scene has none.
    bool load(const std::string& path) override;

private:
    bool takeScene(const aiScene& scene, const std::string& path);
    void weldPositions();

    bool weldByPosition_;
};
