#include "mesh/ModelAssimp.h"

#include "mesh/AssimpMaterials.h"
#include "mesh/PlyHeader.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>

namespace {

// Node transforms baked into the positions, equal corners joined, the
// structure checked (indices inside their mesh). No triangulation: fans are
// cut here so that they match the OBJ reader's split.
const unsigned importFlags = aiProcess_PreTransformVertices | aiProcess_JoinIdenticalVertices
                             | aiProcess_ValidateDataStructure;

// Appends the fans of the mesh's polygons; its first vertex becomes base.
// Returns whether every polygon was a quad.
bool appendFaces(const aiMesh& mesh, uint32_t base, std::vector<uint32_t>& indices)
{
    bool allQuads = true;
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        if (face.mNumIndices < 3)
            continue;
        allQuads = allQuads && face.mNumIndices == 4;
        for (unsigned c = 1; c + 1 < face.mNumIndices; ++c)
            indices.insert(indices.end(), {base + face.mIndices[0], base + face.mIndices[c],
                                           base + face.mIndices[c + 1]});
    }
    return allQuads;
}

// Texture channel 0 of every mesh, as face-varying data: one pair per Assimp
// vertex, and per triangle corner the Assimp vertex it came from, so the
// pairs keep their place when positions are welded afterwards. The corners
// of fanFrom (the Assimp vertex numbering of indices before any weld) name
// them. Scenes where only some meshes have the channel load without, with a
// message; so do pairs that are not finite.
void takeTexCoords(const aiScene& scene, const std::string& path, const std::vector<uint32_t>& fanFrom,
                   Model3D& model)
{
    unsigned withChannel = 0;
    for (unsigned m = 0; m < scene.mNumMeshes; ++m)
        withChannel += scene.mMeshes[m]->HasTextureCoords(0) ? 1 : 0;
    if (withChannel == 0)
        return;
    if (withChannel != scene.mNumMeshes) {
        std::printf("Meshes with and without texture coordinates in mesh file %s: the mesh loads without "
                    "texture coordinates.\n", path.c_str());
        return;
    }
    std::vector<float>& pairs = model.texCoords;
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        const aiMesh& mesh = *scene.mMeshes[m];
        for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
            const aiVector3D& t = mesh.mTextureCoords[0][v];
            if (!std::isfinite(t.x) || !std::isfinite(t.y)) {
                std::printf("Texture coordinate not finite in mesh file %s: the mesh loads without texture "
                            "coordinates.\n", path.c_str());
                pairs.clear();
                return;
            }
            pairs.insert(pairs.end(), {t.x, t.y});
        }
    }
    model.texCoordIndices = fanFrom;
}

bool indicesInside(const std::vector<uint32_t>& indices, size_t vertexCount)
{
    for (uint32_t index : indices)
        if (index >= vertexCount)
            return false;
    return true;
}

// Bit pattern of a position with -0 read as +0, so equal positions hash alike.
struct PositionKey {
    uint32_t bits[3];
    explicit PositionKey(const Vec3& p)
    {
        const float c[3] = {p.x + 0.0f, p.y + 0.0f, p.z + 0.0f};
        std::memcpy(bits, c, sizeof(bits));
    }
    bool operator==(const PositionKey& o) const { return std::memcmp(bits, o.bits, sizeof(bits)) == 0; }
};

struct PositionKeyHash {
    size_t operator()(const PositionKey& k) const
    {
        uint64_t h = 1469598103934665603ull;
        for (uint32_t b : k.bits)
            h = (h ^ b) * 1099511628211ull;
        return size_t(h ^ (h >> 29));
    }
};

}  // namespace

bool ModelAssimp::load(const std::string& path)
{
    boundingBox->reset();
    indices.clear();
    positions.clear();
    normals.clear();
    for (NamedMaterial* m : materials)
        delete m;
    materials.clear();
    // Assimp's PLY reader crashes or never returns on some damaged headers.
    std::string reason;
    if (!plyHeaderIsWellFormed(path, reason)) {
        std::printf("Could not read mesh file %s: %s\n", path.c_str(), reason.c_str());
        return false;
    }
    texCoordIndices.clear();
    texCoords.clear();
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path, importFlags);
    if (!scene || !scene->mRootNode) {
        std::printf("Could not read mesh file %s: %s\n", path.c_str(), importer.GetErrorString());
        return false;
    }
    if (!takeScene(*scene, path))
        return false;
    readAssimpMaterials(*scene, path, materials);
    return true;
}

bool ModelAssimp::takeScene(const aiScene& scene, const std::string& path)
{
    bool allQuads = true, allNormals = true;
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        const aiMesh& mesh = *scene.mMeshes[m];
        const uint32_t base = uint32_t(positions.size());
        allQuads = appendFaces(mesh, base, indices) && allQuads;
        allNormals = allNormals && mesh.mNormals != nullptr;
        for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
            const aiVector3D& p = mesh.mVertices[v];
            positions.push_back(Vec3(p.x, p.y, p.z));
            if (mesh.mNormals)
                normals.push_back(Vec3(mesh.mNormals[v].x, mesh.mNormals[v].y, mesh.mNormals[v].z));
        }
    }
    if (indices.empty()) {
        std::printf("No triangles in mesh file %s!\n", path.c_str());
        return false;
    }
    if (!indicesInside(indices, positions.size())) {
        std::printf("Invalid face index in mesh file %s!\n", path.c_str());
        return false;
    }
    polyType = allQuads ? PolyTypeQuad : PolyTypeTriangle;
    takeTexCoords(scene, path, indices, *this);
    if (weldByPosition_)
        weldPositions();
    if (weldByPosition_ || !allNormals) {
        normals.clear();
        computeNormals();
    }
    for (const Vec3& p : positions)
        boundingBox->extend(p);
    return true;
}

// Vertices are numbered in the order their position first appears.
void ModelAssimp::weldPositions()
{
    std::unordered_map<PositionKey, uint32_t, PositionKeyHash> first;
    first.reserve(positions.size());
    std::vector<uint32_t> renumber(positions.size());
    std::vector<Vec3> welded;
    for (size_t v = 0; v < positions.size(); ++v) {
        auto inserted = first.emplace(PositionKey(positions[v]), uint32_t(welded.size()));
        if (inserted.second)
            welded.push_back(positions[v]);
        renumber[v] = inserted.first->second;
    }
    for (uint32_t& index : indices)
        index = renumber[index];
    positions.swap(welded);
}
