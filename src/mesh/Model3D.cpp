#include "mesh/Model3D.h"

#include <cstdio>

Model3D::Model3D()
    : polyType(PolyTypeTriangle), boundingBox(new BoundingBox()), userValue_(0), userFactor_(0.4f)
{
}

Model3D::~Model3D()
{
    delete boundingBox;
    for (NamedMaterial* m : materials)
        delete m;
}

bool Model3D::load(const std::string&)
{
    return false;
}

Model3D* Model3D::setUserValue(int value)
{
    userValue_ = value;
    return this;
}

Model3D* Model3D::setUserFactor(float value)
{
    userFactor_ = (value == 0.0f) ? 1.0f : value;
    return this;
}

void Model3D::toQuadIndices(std::vector<uint32_t>& quads) const
{
    if (indices.empty())
        return;
    if ((indices.size() / 3) % 2 != 0) {
        std::printf("Model Indices could not be converted!\n");
        return;
    }
    // Each quad was stored as (a, b, c), (a, c, d): take a, b, c and the last corner.
    quads.clear();
    quads.reserve(indices.size() / 6 * 4);
    for (size_t i = 0; i + 5 < indices.size(); i += 6) {
        quads.push_back(indices[i]);
        quads.push_back(indices[i + 1]);
        quads.push_back(indices[i + 2]);
        quads.push_back(indices[i + 5]);
    }
}

void Model3D::copyGeometryTo(Model3D& out) const
{
    out.indices = indices;
    out.positions = positions;
    out.polyType = polyType;
    out.normals = normals;
    out.sharpness = sharpness;
    out.texCoordIndices = texCoordIndices;
    out.texCoords = texCoords;
    *out.boundingBox = *boundingBox;
    out.origin = origin;
}

void Model3D::centreOnExtent()
{
    if (positions.empty())
        return;
    BoundingBox extent;
    extent.min = extent.max = positions[0];
    for (const Vec3& p : positions)
        extent.extend(p);
    const Vec3 centre = (extent.min + extent.max) * 0.5f;
    // p - centre is exact where p lies within a factor of two of the centre
    // (every coordinate of a mesh far from 0) and otherwise rounds within the
    // precision p already has: the move adds no error of the distance from 0.
    for (Vec3& p : positions)
        p -= centre;
    origin += centre;
    boundingBox->min = extent.min - centre;
    boundingBox->max = extent.max - centre;
}

void Model3D::computeNormals()
{
    normals.assign(positions.size(), Vec3());
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
        // The unnormalised cross product is twice the triangle's area, so
        // larger triangles weigh more in the vertex normal.
        const Vec3 n = cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vec3& n : normals)
        n.normalize();
}
