/*
 * Evaluates the limit surface of a triangle mesh through OpenSubdiv's Bfr. The constructor does
 * the costly part once, building a surface and its patch points for each face, and evaluate then
 * only reads them. refinedFacePoints supplies the (face, u, v) places at which a refined mesh's
 * corners can be compared with that surface.
 */
#include "BfrReference.h"

#include "OsdReference.h"

#include <opensubdiv/bfr/refinerSurfaceFactory.h>
#include <opensubdiv/bfr/surface.h>

#include <cmath>
#include <cstdio>

using namespace OpenSubdiv;

// Per face its Bfr surface and patch points, prepared once.
struct BfrReference::Faces {
    // Both lists are indexed by face; patch points are stored as three doubles each and stay empty
    // for a face without a surface.
    std::vector<Bfr::Surface<double>> surfaces;
    std::vector<std::vector<double>> patchPoints;
};

BfrReference::BfrReference(const std::vector<uint32_t>& indices, const std::vector<Vec3>& positions,
                           const SharpnessTags& tags, int level)
    : faces(new Faces())
{
    const std::unique_ptr<Far::TopologyRefiner> refiner(createLoopRefiner(indices, positions.size(), 0, &tags));
    if (!refiner) {
        std::printf("BfrReference: OpenSubdiv refuses the mesh!\n");
        return;
    }
    Bfr::SurfaceFactory::Options options;
    options.SetApproxLevelSmooth(level);
    options.SetApproxLevelSharp(level);
    const Bfr::RefinerSurfaceFactory<> factory(*refiner, options);
    std::vector<double> meshPoints;
    for (const Vec3& p : positions)
        meshPoints.insert(meshPoints.end(), {double(p.x), double(p.y), double(p.z)});
    // Set only once the refiner exists, so after a refusal the count is 0 and evaluate returns
    // false for any face.
    faceCount_ = indices.size() / 3;
    faces->surfaces.resize(faceCount_);
    faces->patchPoints.resize(faceCount_);
    for (size_t f = 0; f < faceCount_; ++f) {
        Bfr::Surface<double>& surface = faces->surfaces[f];
        // A face without a limit surface is skipped but does not make the whole reference invalid;
        // evaluate finds its surface not valid.
        if (!factory.InitVertexSurface<double>(Bfr::SurfaceFactory::Index(f), &surface))
            continue;
        std::vector<double>& points = faces->patchPoints[f];
        points.resize(size_t(surface.GetNumPatchPoints()) * 3);
        surface.PreparePatchPoints(meshPoints.data(), 3, points.data(), 3);
    }
    valid_ = true;
}

// Defined here because the unique_ptr needs the complete type Faces to delete it.
BfrReference::~BfrReference() = default;

bool BfrReference::evaluate(size_t face, double u, double v, BfrPoint& out) const
{
    if (face >= faceCount_ || !faces->surfaces[face].IsValid())
        return false;
    const double uv[2] = {u, v};
    double p[3], du[3], dv[3];
    faces->surfaces[face].Evaluate(uv, faces->patchPoints[face].data(), 3, p, du, dv);
    const double n[3] = {du[1] * dv[2] - du[2] * dv[1], du[2] * dv[0] - du[0] * dv[2], du[0] * dv[1] - du[1] * dv[0]};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    const double duLength = std::sqrt(du[0] * du[0] + du[1] * du[1] + du[2] * du[2]);
    const double dvLength = std::sqrt(dv[0] * dv[0] + dv[1] * dv[1] + dv[2] * dv[2]);
    out.position = Vec3(float(p[0]), float(p[1]), float(p[2]));
    // The cross product is measured against the lengths of both derivatives, so the test does not
    // depend on the size of the face: with lengths 2 and 3 it must exceed 6e-7.
    out.normalDefined = length > parallelSine * duLength * dvLength && length > 0.0;
    out.normal = out.normalDefined ? Vec3(float(n[0] / length), float(n[1] / length), float(n[2] / length)) : Vec3();
    return true;
}

std::vector<BfrFacePoint> refinedFacePoints(size_t faceCount, int level)
{
    std::vector<BfrFacePoint> corners;
    for (size_t f = 0; f < faceCount; ++f)
        corners.insert(corners.end(), {{f, 0.0, 0.0}, {f, 1.0, 0.0}, {f, 0.0, 1.0}});
    for (int l = 0; l < level; ++l) {
        std::vector<BfrFacePoint> next;
        next.reserve(4 * corners.size());
        for (size_t t = 0; t < corners.size(); t += 3) {
            const BfrFacePoint c[3] = {corners[t], corners[t + 1], corners[t + 2]};
            BfrFacePoint e[3];
            for (int j = 0; j < 3; ++j) {
                // e[j] is the middle of the edge from corner j to the next: for an unrefined face
                // (0.5, 0), (0.5, 0.5) and (0, 0.5).
                const BfrFacePoint &a = c[j], &b = c[(j + 1) % 3];
                e[j] = {a.face, 0.5 * (a.u + b.u), 0.5 * (a.v + b.v)};
            }
            // The order of the children must stay that of our refinement, since corners are
            // matched by index. Each step makes four triangles of one, so one face at level 2
            // gives 16 triangles or 48 corners.
            next.insert(next.end(), {c[0], e[0], e[2], c[1], e[1], e[0], c[2], e[2], e[1], e[0], e[1], e[2]});
        }
        corners.swap(next);
    }
    return corners;
}
