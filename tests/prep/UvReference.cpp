/*
 * Refines a mesh with OpenSubdiv and measures how far another refinement's texture coordinates lie
 * from the result. theirCorners flattens the deepest level into a list of corners; worstDifference
 * takes such a list and ours, lets ourFaceOf find a partner for each face, then compares corner by
 * corner. Pairing uses positions alone, so neither list has to follow the other's order.
 * reportKnown takes the resulting figures and decides whether the case is only printed.
 */
#include "prep/UvReference.h"

#include "OsdFaceVarying.h"
#include "OsdReference.h"
#include "mesh/Model3D.h"

#include <opensubdiv/far/primvarRefiner.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

using namespace OpenSubdiv;

namespace UvReference {

std::vector<Corner> theirCorners(const Model3D& mesh, UvInterpolation rule, int depth, bool limit,
                                 std::unique_ptr<Far::TopologyRefiner>& refiner)
{
    refiner.reset(createUvRefiner(mesh, rule, depth, limit));
    if (!refiner)
        return {};
    // One buffer holds the vertices of all levels back to back, the coarse ones first.
    std::vector<OsdPoint> points(size_t(refiner->GetNumVerticesTotal()));
    for (size_t v = 0; v < mesh.positions.size(); ++v)
        points[v] = {mesh.positions[v].x, mesh.positions[v].y, mesh.positions[v].z};
    const Far::PrimvarRefiner primvars(*refiner);
    OsdPoint* level = points.data();
    for (int l = 1; l <= depth; ++l) {
        // The next level starts right behind this one: with 8 vertices at level 0, level 1 begins
        // at points[8].
        OsdPoint* next = level + refiner->GetLevel(l - 1).GetNumVertices();
        primvars.Interpolate(l, level, next);
        level = next;
    }
    std::vector<OsdPoint> limitPoints;
    if (limit) {
        limitPoints.resize(size_t(refiner->GetLevel(depth).GetNumVertices()));
        OsdPoint* destination = limitPoints.data();
        primvars.Limit(level, destination);
        level = destination;
    }
    const std::vector<float> uv = osdCornerTexCoords(*refiner, mesh, limit);
    const Far::TopologyLevel& last = refiner->GetLevel(depth);
    std::vector<Corner> corners;
    for (int f = 0; f < last.GetNumFaces(); ++f) {
        for (Far::Index v : last.GetFaceVertices(f)) {
            // v counts within the last level, and level points at that level's first vertex or at
            // its limit points.
            const OsdPoint& p = level[v];
            // corners.size() is still the number of corners stored before this one, so corner 5
            // reads uv[10] and uv[11]. This relies on uv having the same face and corner order.
            corners.push_back({Vec3(p.x, p.y, p.z), uv[2 * corners.size()], uv[2 * corners.size() + 1]});
        }
    }
    return corners;
}

namespace {

Vec3 centroid(const std::vector<Corner>& corners, size_t face)
{
    return (corners[3 * face].position + corners[3 * face + 1].position + corners[3 * face + 2].position) * (1.0f / 3.0f);
}

// Our refined triangle of each of OpenSubdiv's: the two number the children
// of a triangle differently, so faces are paired by their centroids, which
// lie far apart compared with the rounding of the two refinements. Cells of
// a grid hold our faces; a face is looked for in its cell and the cells
// around it.
std::vector<size_t> ourFaceOf(const std::vector<Corner>& ours, const std::vector<Corner>& theirs, size_t& unpaired)
{
    unpaired = 0;
    const float cell = 1e-3f;
    auto cellOf = [cell](const Vec3& p, int dx, int dy, int dz) {
        // d moves by whole cells after the floor: 0.0025 lies in cell 2, with d = -1 in cell 1.
        // The mask leaves 21 bits per axis, so cells far apart can share a key; the distance
        // comparison below sorts those out.
        const auto k = [cell](float x, int d) { return uint64_t(int64_t(std::floor(x / cell)) + d) & 0x1fffff; };
        return (k(p.x, dx) << 42) | (k(p.y, dy) << 21) | k(p.z, dz);
    };
    std::unordered_multimap<uint64_t, size_t> faces;
    for (size_t g = 0; g < ours.size() / 3; ++g)
        faces.emplace(cellOf(centroid(ours, g), 0, 0, 0), g);
    // A face that finds no candidate keeps partner 0 and is counted in unpaired.
    std::vector<size_t> match(theirs.size() / 3, 0);
    for (size_t f = 0; f < match.size(); ++f) {
        const Vec3 c = centroid(theirs, f);
        float best = 1e30f;
        for (int d = 0; d < 27; ++d) {
            // d runs through three offsets per axis: 0 gives (-1, -1, -1), 13 the cell itself. The
            // neighbours matter because rounding can put matching centroids on either side of a
            // cell border.
            const auto range = faces.equal_range(cellOf(c, d % 3 - 1, d / 3 % 3 - 1, d / 9 - 1));
            for (auto it = range.first; it != range.second; ++it) {
                const float distance = (centroid(ours, it->second) - c).length();
                if (distance < best) {
                    best = distance;
                    match[f] = it->second;
                }
            }
        }
        unpaired += best < 1e-5f ? 0 : 1;
    }
    return match;
}

}  // namespace

float worstDifference(const std::vector<Corner>& ours, const std::vector<Corner>& theirs, size_t& unpaired)
{
    const std::vector<size_t> ourFace = ourFaceOf(ours, theirs, unpaired);
    float worst = 0.0f;
    for (size_t c = 0; c < theirs.size(); ++c) {
        const Corner* mine = &ours[3 * ourFace[c / 3]];
        for (int j = 1; j < 3; ++j) {
            const Corner& other = ours[3 * ourFace[c / 3] + j];
            if ((other.position - theirs[c].position).length() < (mine->position - theirs[c].position).length())
                mine = &other;
        }
        worst = std::max({worst, std::fabs(mine->u - theirs[c].u), std::fabs(mine->v - theirs[c].v)});
    }
    return worst;
}


// Under uniform creasing a sharpness of 1.5 is 0.5 after one step and gone after two, hence depth
// < 2.
const KnownDifference semiSharpLimit = {
    [](UvInterpolation, int depth, bool limit) { return limit && depth < 2; },
    "OpenSubdiv's Limit applies the limit masks of the level's rules while a crease is still semi-sharp; ours "
    "(SettledLimit) follows it until the sharpness runs out. The positions differ as well, so faces do not pair."};

bool reportKnown(const KnownDifference* difference, UvInterpolation rule, int depth, bool limit, float worst,
                 size_t unpaired)
{
    if (!difference || !difference->applies(rule, depth, limit))
        return false;
    // Kept across calls and compared by address, so the reason appears once for a run of cases and
    // again after a different one.
    static const KnownDifference* told = nullptr;
    if (told != difference)
        std::printf("known difference: %s\n", difference->reason);
    told = difference;
    std::printf("  %s depth %d%s: worst %g, %zu faces unpaired\n", uvInterpolationName(rule), depth,
                limit ? " limit" : "", double(worst), unpaired);
    return true;
}

}  // namespace UvReference
