#pragma once
// Model3D: the in-memory polygon mesh every reader produces. An indexed
// triangle list (counter-clockwise fronts) with one position and one normal
// per vertex; a source quad (a, b, c, d) is held as (a, b, c), (a, c, d).
// Readers derive from it and implement load(); a plain Model3D is a container
// that can be filled by hand (its load() always fails).
#include "framework/Vec3.h"
#include "mesh/BoundingBox.h"
#include "mesh/NamedMaterial.h"
#include "mesh/PolyType.h"
#include "mesh/SharpnessTags.h"

#include <cstdint>
#include <string>
#include <vector>

class Model3D {
public:
    std::vector<uint32_t> indices;         // three per triangle
    std::vector<Vec3> positions;           // one per vertex
    PolyType polyType;                     // of the faces read (one byte)
    std::vector<Vec3> normals;             // one per vertex after a successful load
    std::vector<NamedMaterial*> materials; // owned
    BoundingBox* boundingBox;              // owned; extent of every position read
    SharpnessTags sharpness;               // creases and corners read with the mesh
    // Texture coordinates as face-varying data: texCoordIndices holds one
    // index per triangle corner, parallel to indices, into texCoords (u, v
    // pairs), so a vertex on a UV seam keeps one value per side. Both are
    // empty for a mesh without texture coordinates.
    std::vector<uint32_t> texCoordIndices;
    std::vector<float> texCoords;
    // Positions are relative to this point: a position of the file is
    // positions[i] + origin (the origin is 0 until centreOnExtent moves it).
    Vec3 origin;

    Model3D();
    virtual ~Model3D();
    Model3D(const Model3D&) = delete;
    Model3D& operator=(const Model3D&) = delete;

    // Reads the mesh file at path; prints the reason and returns false on failure.
    virtual bool load(const std::string& path);
    virtual void emptyHook() {}
    virtual Model3D* setUserValue(int value);
    // Stores value, or 1 when value is 0.
    virtual Model3D* setUserFactor(float value);
    virtual int userValue() const { return userValue_; }
    virtual float userFactor() const { return userFactor_; }

    // Quad index list (a, b, c, d per quad) from the triangle pairs. Leaves
    // quads untouched when there are no indices or the triangle count is odd
    // (the latter prints "Model Indices could not be converted!").
    void toQuadIndices(std::vector<uint32_t>& quads) const;
    void setIndices(const std::vector<uint32_t>& list) { indices = list; }
    // Gives out the mesh as read: indices, positions, normals, face type,
    // sharpness tags, texture coordinates and bounding box (materials and user values stay as they are in out), so a
    // mesh read once can serve several owners.
    void copyGeometryTo(Model3D& out) const;
    // Moves every position so that the centre of their extent lies at 0 and
    // adds that centre to origin; the bounding box becomes the extent of the
    // positions alone. Whatever computes with the positions in float then
    // keeps the precision of the mesh's size, wherever the mesh lies.
    void centreOnExtent();
    // Area-weighted vertex normals; a vertex used by no triangle gets a zero
    // normal. Every index must be below the vertex count.
    void computeNormals();

private:
    int userValue_;
    float userFactor_;
};
