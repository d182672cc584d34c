/*
 * Computes limit positions and normals of a refined Loop mesh along two independent routes, so
 * that tests can compare them index by index. One route refines in double precision by letting
 * loopStep write into DoublePoints, links the last level in RefinedMasks and applies our limit
 * masks per vertex or per face corner. The other has OpenSubdiv refine the mesh and evaluate its
 * limit, maps the results to our vertex numbers and replaces some of them with Bfr's or our own
 * values. A third path follows a single triangle corner through hundreds of levels by cutting the
 * mesh down and rescaling it after a step.
 */
#include "prep/LimitReference.h"

#include "BfrReference.h"
#include "OsdReference.h"
#include "prep/LinkedTriangles.h"
#include "prep/scheme/LoopMasks.h"
#include "prep/refine/LoopRefinement.h"
#include "prep/refine/SettledLimit.h"
#include "prep/scheme/SharpnessLevel.h"
#include "prep/TriangleTopology.h"

#include <opensubdiv/far/primvarRefiner.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

using namespace OpenSubdiv;

namespace {

// Double-precision counterpart of Vec3. The sums stay in double through refinement and masks, and
// vec() rounds to float at the end, so float rounding does not build up from level to level.
struct Point {
    double x = 0.0, y = 0.0, z = 0.0;
    Point& operator+=(const Point& p)
    {
        x += p.x;
        y += p.y;
        z += p.z;
        return *this;
    }
    Point operator*(float w) const { return Point{x * w, y * w, z * w}; }
    Point operator*(double w) const { return Point{x * w, y * w, z * w}; }
    Vec3 vec() const { return Vec3(float(x), float(y), float(z)); }
};

// The mask's vertex numbers index values directly, so both must belong to the same level. An empty
// mask yields the origin.
Point applyMask(const std::vector<PreciseWeightedVertex>& mask, const std::vector<Point>& values)
{
    Point sum;
    for (const PreciseWeightedVertex& p : mask)
        sum += values[p.vertex] * p.weight;
    return sum;
}

Point cross(const Point& a, const Point& b)
{
    return Point{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Expects a vector of non-zero length, since it divides by it. ourFaceCornerLimit tests its
// tangents for being parallel before it calls this.
Vec3 unit(const Point& p)
{
    const double length = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    return Vec3(float(p.x / length), float(p.y / length), float(p.z / length));
}

// Receives the masks of one loopStep. Masks read from in and write to out, so a vertex already
// moved never feeds into a later one. Because out starts as a copy of in, edge points are appended
// behind the old vertices: with V vertices, the first edgePoint call creates vertex V, the second
// V + 1.
class DoublePoints : public LoopStepTarget {
public:
    explicit DoublePoints(const std::vector<Point>& in) : in(in), out(in) {}
    void vertexPoint(uint32_t v, const std::vector<WeightedVertex>& mask) override { out[v] = applyMask(mask, in); }
    void edgePoint(const std::vector<WeightedVertex>& mask) override { out.push_back(applyMask(mask, in)); }
    // A reference, not a copy: the vector passed in must outlive the step and stay unchanged until
    // loopStep returns.
    const std::vector<Point>& in;
    std::vector<Point> out;
};

// A mesh refined by our Loop step in double precision, every level's
// triangles kept (for OpenSubdiv's numbering).
struct Refined {
    std::vector<std::vector<uint32_t>> indices;  // level 0 .. depth
    std::vector<size_t> vertexCounts;
    std::vector<Point> points;                   // of the last level
    SharpnessTags tags;                          // of the last level
};

Refined refineInDouble(const std::vector<uint32_t>& indices, const std::vector<Vec3>& positions,
                       const SharpnessTags& tags, int depth)
{
    // Level 0 is the input itself, so with depth 0 the loop is skipped and the input comes back in
    // double with its tags as given.
    Refined r{{indices}, {positions.size()}, {}, tags};
    for (const Vec3& p : positions)
        r.points.push_back(Point{p.x, p.y, p.z});
    for (int step = 0; step < depth; ++step) {
        DoublePoints target(r.points);
        std::vector<uint32_t> refined;
        SharpnessTags refinedTags;
        EXPECT_TRUE(loopStep(r.indices.back(), r.points.size(), target, refined, &r.tags, &refinedTags));
        // Carries the creasing method over to the new tags, so that the next step and the users of
        // the result go on with the same method.
        refinedTags.method = r.tags.method;
        r.tags = refinedTags;
        r.indices.push_back(refined);
        // Has to come after loopStep, as target.in refers to r.points, which holds the new level
        // from here on.
        r.points.swap(target.out);
        r.vertexCounts.push_back(r.points.size());
    }
    return r;
}

// Our number of each OpenSubdiv vertex of the last level: a vertex child
// keeps its parent's number in both; OpenSubdiv numbers the child of edge e
// after the vertex children, V + e, we in order of the edge's first appearance.
std::vector<uint32_t> ourNumbers(const Refined& ours, const Far::TopologyRefiner& refiner)
{
    // Both sides number the vertices of level 0 alike, so the map starts as the identity.
    std::vector<uint32_t> numbers;
    for (uint32_t v = 0; v < ours.vertexCounts[0]; ++v)
        numbers.push_back(v);
    for (size_t j = 0; j + 1 < ours.indices.size(); ++j) {
        const std::vector<uint32_t>& indices = ours.indices[j];
        std::map<std::pair<uint32_t, uint32_t>, uint32_t> edges;
        for (size_t n = 0; n < indices.size(); ++n) {
            const uint32_t a = indices[n], b = indices[n / 3 * 3 + (n + 1) % 3];
            // emplace ignores an edge it already holds, so the first appearance fixes the number,
            // and edges.size() is read before the insertion. With 4 vertices and triangles 0 1 2
            // and 0 2 3, the edges 01, 12, 02, 23, 03 get 4, 5, 6, 7, 8; the second visit to 02
            // changes nothing.
            edges.emplace(std::make_pair(std::min(a, b), std::max(a, b)),
                          uint32_t(ours.vertexCounts[j] + edges.size()));
        }
        const Far::TopologyLevel& level = refiner.GetLevel(int(j));
        std::vector<uint32_t> next = numbers;
        for (int e = 0; e < level.GetNumEdges(); ++e) {
            const Far::ConstIndexArray ends = level.GetEdgeVertices(e);
            // OpenSubdiv's end vertices are translated to our numbers before the lookup, because
            // the map is keyed by ours, smaller number first. An edge missing from our mesh makes
            // at() throw instead of giving a wrong number.
            const uint32_t a = numbers[size_t(ends[0])], b = numbers[size_t(ends[1])];
            next.push_back(edges.at(std::make_pair(std::min(a, b), std::max(a, b))));
        }
        numbers.swap(next);
    }
    return numbers;
}

// The mesh refined depth times in double, its last level linked, with the
// limit masks of its sharpness.
struct RefinedMasks {
    RefinedMasks(const std::vector<uint32_t>& indices, const std::vector<Vec3>& positions, const SharpnessTags& tags,
                 int depth)
        : refined(refineInDouble(indices, positions, tags, depth)), masks(link())
    {
    }
    Refined refined;
    LinkedTriangles linked;
    std::unique_ptr<SharpnessLevel> sharpness;
    // Must stay the last data member: members are initialised in order of declaration, and link()
    // reads refined and fills linked and sharpness while masks is being constructed.
    LoopMasks masks;

private:
    const SharpnessLevel* link()
    {
        EXPECT_TRUE(TriangleTopology().buildTopology(refined.indices.back(), linked.records));
        if (!refined.tags.empty())
            sharpness.reset(new SharpnessLevel(refined.tags, linked.records, refined.points.size()));
        // Tags can be present and still leave no sharpness in force on this level, so the built
        // object is asked as well. The pointer handed to masks belongs to sharpness and lives as
        // long as this struct.
        return sharpness && !sharpness->empty() ? sharpness.get() : nullptr;
    }
};

} // namespace

// Returns one entry per vertex of the last level. A vertex is visited once for each triangle
// corner that uses it, and the last visit's result stays.
std::vector<LimitPoint> ourLimit(const std::vector<uint32_t>& indices, const std::vector<Vec3>& positions,
                                 const SharpnessTags& tags, int depth)
{
    const RefinedMasks refined(indices, positions, tags, depth);
    const Refined& r = refined.refined;
    const std::vector<MeshTriangle*>& triangles = refined.linked.records;
    const LoopMasks& masks = refined.masks;
    const SettledLimit settled(r.indices.back(), r.points.size(), r.tags);
    std::vector<LimitPoint> limit(r.points.size());
    LimitMasks limitMasks;
    PreciseLimitMasks precise;
    for (const MeshTriangle* t : triangles) {
        for (int i = 0; i < 3; ++i) {
            LimitPoint& p = limit[t->vertex[i]];
            // An unsettled vertex still has semi-sharpness to run out, so the masks of the present
            // level's rules would not give its true limit. SettledLimit supplies masks in double
            // precision for it instead.
            if (settled.unsettled(t->vertex[i])) {
                EXPECT_TRUE(settled.limitMasks(t->vertex[i], precise));
                p.position = applyMask(precise.position, r.points).vec();
                p.normal = unit(cross(applyMask(precise.tangent1, r.points), applyMask(precise.tangent2, r.points)));
                continue;
            }
            EXPECT_TRUE(masks.limitMasks(*t, i, limitMasks));
            p.position = applyMask(limitMasks.position, r.points).vec();
            p.normal = unit(cross(applyMask(limitMasks.tangent1, r.points), applyMask(limitMasks.tangent2, r.points)));
        }
    }
    return limit;
}

// Returns one entry per face corner, entry 3 * n + i for corner i of triangle n, because the faces
// at a sharp corner can have different normals. Tests read entry c for position c of the index
// list, so the linked records must keep the order of the triangles.
std::vector<LimitPoint> ourFaceCornerLimit(const std::vector<uint32_t>& indices, const std::vector<Vec3>& positions,
                                           const SharpnessTags& tags, int depth)
{
    const RefinedMasks refined(indices, positions, tags, depth);
    const Refined& r = refined.refined;
    const std::vector<MeshTriangle*>& triangles = refined.linked.records;
    const LoopMasks& masks = refined.masks;
    std::vector<LimitPoint> limit(3 * triangles.size());
    LimitMasks limitMasks;
    for (size_t n = 0; n < triangles.size(); ++n) {
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(masks.faceCornerLimitMasks(*triangles[n], i, limitMasks));
            LimitPoint& p = limit[3 * n + size_t(i)];
            p.position = applyMask(limitMasks.position, r.points).vec();
            const Point t1 = applyMask(limitMasks.tangent1, r.points), t2 = applyMask(limitMasks.tangent2, r.points);
            const Point n12 = cross(t1, t2);
            // The sine of the angle between the tangents, independent of their lengths: for (1, 0,
            // 0) and (1, 1, 0) it is sqrt(1 / (1 * 2)), about 0.71. A zero tangent makes this NaN,
            // which fails the comparison below and so counts as no normal.
            const double sine = std::sqrt((n12.x * n12.x + n12.y * n12.y + n12.z * n12.z)
                                          / ((t1.x * t1.x + t1.y * t1.y + t1.z * t1.z) * (t2.x * t2.x + t2.y * t2.y + t2.z * t2.z)));
            p.normalChecked = sine > 1e-6;
            p.normal = p.normalChecked ? unit(n12) : Vec3(0, 0, 0);
        }
    }
    return limit;
}

// Gives the normal of the triangle at one corner after the requested numbers of steps. Results
// come in ascending order of level, whatever the order of levels, and a repeated level gives one
// entry; edgeDegrees runs parallel to them with the angle between the corner's edges.
std::vector<Vec3> cornerTriangleNormals(const std::vector<uint32_t>& indices, const std::vector<Vec3>& positions,
                                        const SharpnessTags& tags, size_t triangle, int corner,
                                        const std::vector<int>& levels, std::vector<double>* edgeDegrees)
{
    std::vector<Vec3> normals;
    if (edgeDegrees)
        edgeDegrees->clear();
    std::vector<uint32_t> mesh = indices;
    SharpnessTags meshTags = tags;
    uint32_t v = indices[3 * triangle + size_t(corner)];
    std::vector<Point> points;
    // Coordinates are taken relative to the followed vertex. A corner for good does not move under
    // refinement, so it stays at the origin and the shrinking triangle round it keeps its digits
    // instead of losing them against a large offset.
    for (const Vec3& p : positions)
        points.push_back(Point{double(p.x) - positions[v].x, double(p.y) - positions[v].y, double(p.z) - positions[v].z});
    size_t t = triangle;
    int c = corner;
    auto record = [&]() {
        const Point a = points[mesh[3 * t + 1]], b = points[mesh[3 * t + 2]], o = points[mesh[3 * t]];
        const Point e1{a.x - o.x, a.y - o.y, a.z - o.z}, e2{b.x - o.x, b.y - o.y, b.z - o.z};
        const Point n = cross(e1, e2);
        if (edgeDegrees) {
            const double sine = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
            edgeDegrees->push_back(std::atan2(sine, e1.x * e2.x + e1.y * e2.y + e1.z * e2.z) * 180.0 / M_PI);
        }
        normals.push_back(unit(n));
    };
    const int deepest = levels.empty() ? 0 : *std::max_element(levels.begin(), levels.end());
    for (int step = 0; step <= deepest; ++step) {
        if (std::find(levels.begin(), levels.end(), step) != levels.end())
            record();
        // The deepest level has been recorded by now, so a further refinement would be wasted.
        if (step == deepest)
            break;
        DoublePoints target(points);
        std::vector<uint32_t> refined;
        SharpnessTags refinedTags;
        EXPECT_TRUE(loopStep(mesh, points.size(), target, refined, &meshTags, &refinedTags));
        refinedTags.method = meshTags.method;
        // A triangle's four children are stored together, the one at corner c being 4 * t + c:
        // corner 2 of triangle 5 leads to triangle 22. That child has the followed vertex first,
        // hence corner 0 from then on.
        t = 4 * t + size_t(c);
        c = 0;
        // Keep the triangles that touch v or a neighbour of v.
        std::vector<bool> near(target.out.size(), false);
        for (size_t n = 0; n < refined.size(); n += 3)
            if (refined[n] == v || refined[n + 1] == v || refined[n + 2] == v)
                near[refined[n]] = near[refined[n + 1]] = near[refined[n + 2]] = true;
        mesh.clear();
        size_t kept = 0, newT = 0;
        for (size_t n = 0; n < refined.size(); n += 3) {
            // Two rings round v are needed: the next step computes the neighbours' new points and
            // the midpoints between them from the neighbours' full rings. The cut leaves an
            // artificial boundary, but what it distorts lies outside the part that the following
            // levels draw on.
            if (!near[refined[n]] && !near[refined[n + 1]] && !near[refined[n + 2]])
                continue;
            // The followed triangle touches v and is therefore kept; its new index is the number
            // of triangles kept before it.
            if (n / 3 == t)
                newT = kept;
            mesh.insert(mesh.end(), &refined[n], &refined[n] + 3);
            ++kept;
        }
        t = newT;
        // Number the vertices left anew, in their order.
        std::vector<int64_t> number(target.out.size(), -1);
        points.clear();
        for (uint32_t u : mesh)
            if (number[u] < 0) {
                number[u] = 0;
            }
        // In number, -1 marks a dropped vertex and 0 one that is still used. Going upwards
        // replaces each 0 by its final number once: if 3, 7 and 9 are left, they become 0, 1 and
        // 2.
        for (size_t u = 0; u < number.size(); ++u)
            if (number[u] == 0) {
                number[u] = int64_t(points.size());
                points.push_back(target.out[u]);
            }
        for (uint32_t& u : mesh)
            u = uint32_t(number[u]);
        v = uint32_t(number[v]);
        // Just the two lists are rebuilt, so meshTags keeps its method. Tags naming a dropped
        // vertex go, as they have no number in the cut mesh.
        meshTags.edges.clear();
        meshTags.corners.clear();
        for (const SharpEdge& e : refinedTags.edges)
            if (number[e.a] >= 0 && number[e.b] >= 0)
                meshTags.edges.push_back({uint32_t(number[e.a]), uint32_t(number[e.b]), e.sharpness});
        for (const SharpCorner& k : refinedTags.corners)
            if (number[k.vertex] >= 0)
                meshTags.corners.push_back({uint32_t(number[k.vertex]), k.sharpness});
        const Point& e = points[mesh[3 * t + 1]];
        // Brings the triangle's first edge back to length 1, which changes no direction or angle.
        // Without it an edge that halves per level would be about 1e-241 long after 800 steps, and
        // the cross product of two such edges would underflow to zero.
        const double scale = 1.0 / std::sqrt(e.x * e.x + e.y * e.y + e.z * e.z);
        for (Point& p : points)
            p = p * scale;
    }
    return normals;
}

// Returns the reference limit in our vertex numbering, or an empty vector if no refiner could be
// created. normalChecked tells the caller where a single normal can be compared.
std::vector<LimitPoint> openSubdivLimit(const std::vector<uint32_t>& indices, const std::vector<Vec3>& positions,
                                        const SharpnessTags& tags, int depth)
{
    const std::unique_ptr<Far::TopologyRefiner> refiner(
        createLoopRefiner(indices, positions.size(), depth, &tags, true));
    EXPECT_TRUE(refiner);
    if (!refiner)
        return {};
    std::vector<OsdPoint> points(size_t(refiner->GetNumVerticesTotal()));
    for (size_t v = 0; v < positions.size(); ++v)
        points[v] = {positions[v].x, positions[v].y, positions[v].z};
    // The levels lie one behind the other in points. A tetrahedron has 4 vertices and 6 edges, so
    // level 1 starts at 4 with 10 vertices and level 2 at 14. After the loop source is the last
    // level, which Limit reads.
    OsdPoint* source = points.data();
    for (int j = 1; j <= depth; ++j) {
        OsdPoint* target = source + refiner->GetLevel(j - 1).GetNumVertices();
        Far::PrimvarRefiner(*refiner).Interpolate(j, source, target);
        source = target;
    }
    const Far::TopologyLevel& last = refiner->GetLevel(depth);
    const size_t count = size_t(last.GetNumVertices());
    std::vector<OsdPoint> position(count), tangent1(count), tangent2(count);
    Far::PrimvarRefiner(*refiner).Limit(source, position, tangent1, tangent2);
    const Refined ours = refineInDouble(indices, positions, tags, depth);
    const std::vector<uint32_t> numbers = ourNumbers(ours, *refiner);
    std::vector<LimitPoint> limit(count);
    std::vector<bool> wideBoundary(count, false);
    std::vector<bool> boundaryVertex(count, false);
    for (size_t v = 0; v < count; ++v) {
        LimitPoint& p = limit[numbers[v]];
        p.position = Vec3(position[v].x, position[v].y, position[v].z);
        const Point t1{tangent1[v].x, tangent1[v].y, tangent1[v].z}, t2{tangent2[v].x, tangent2[v].y, tangent2[v].z};
        p.normal = unit(cross(t1, t2));
        const Sdc::Crease::Rule rule = last.GetVertexRule(Far::Index(v));
        const bool boundary = last.IsVertexBoundary(Far::Index(v));
        boundaryVertex[numbers[v]] = boundary;
        // An interior crease or corner has a different normal on each side, so one normal per
        // vertex means nothing there. A boundary vertex under the same rules has faces on one side
        // and stays comparable.
        p.normalChecked = boundary || (rule != Sdc::Crease::RULE_CREASE && rule != Sdc::Crease::RULE_CORNER);
        wideBoundary[numbers[v]] = boundary && rule == Sdc::Crease::RULE_CREASE
                                   && last.GetVertexFaces(Far::Index(v)).size() >= 4;
    }
    // OpenSubdiv's Limit takes its published cross tangent at a boundary
    // vertex of four faces or more, which is not the eigenvector of the
    // ring; there Bfr's normal (the limit of its faces' patches) stands in.
    const BfrReference bfr(indices, positions, tags);
    const std::vector<BfrFacePoint> at = refinedFacePoints(indices.size() / 3, depth);
    const std::vector<uint32_t>& refinedIndices = ours.indices.back();
    // Limit also applies the rules of the last level as if they held for
    // good, where semi-sharpness at a vertex still has levels to run: there
    // Bfr's limit stands in, its position and, where all faces at the vertex
    // have the same normal (no sharp feature left), that normal. A vertex
    // that is left a dart once its semi-sharpness has run out takes the
    // smooth masks there, as OpenSubdiv's Limit does at a dart, which are not
    // the dart's exact limit (Bfr's): it takes ours. So does every such
    // vertex under Chaikin's method: where semi-sharp edges of different
    // sharpness meet, Bfr's limit leaves that of Far's uniform refinement
    // (which ours follows level by level) by up to 3e-3 of the diagonal.
    const SettledLimit settled(refinedIndices, count, ours.tags);
    std::vector<int> infiniteEdges(count, 0);
    for (const SharpEdge& e : ours.tags.edges)
        if (e.sharpness >= SharpnessTags::infinite) {
            ++infiniteEdges[e.a];
            ++infiniteEdges[e.b];
        }
    // Adding 3 keeps a sharp corner from passing for a dart, which is recognised below by a count
    // of exactly 1: one infinite edge and an infinite corner give 4.
    for (const SharpCorner& c : ours.tags.corners)
        if (c.sharpness >= SharpnessTags::infinite)
            infiniteEdges[c.vertex] += 3;
    std::vector<LimitPoint> settledDarts;
    std::vector<int> bfrFaces(count, 0);
    // Entry c of at is the coarse face and (u, v) of corner c of the refined triangles, so both
    // lists must run in the same order. If Bfr could not be set up the loop does not run and the
    // values from Limit stand.
    for (size_t c = 0; c < refinedIndices.size() && bfr.valid(); ++c) {
        const uint32_t v = refinedIndices[c];
        BfrPoint theirs;
        if (!(wideBoundary[v] || settled.unsettled(v)) || !bfr.evaluate(at[c].face, at[c].u, at[c].v, theirs))
            continue;
        const bool settledDart = infiniteEdges[v] == 1 && !boundaryVertex[v];
        if (settled.unsettled(v) && (settledDart || tags.method == CreaseMethod::chaikin)) {
            // Computed on first need, since it refines the whole mesh again. It holds the limit of
            // every vertex, not just of darts, so being non-empty serves as the sign that it is
            // done.
            if (settledDarts.empty())
                settledDarts = ourLimit(indices, positions, tags, depth);
            limit[v] = settledDarts[v];
            continue;
        }
        if (settled.unsettled(v)) {
            LimitPoint& p = limit[v];
            p.position = theirs.position;
            if (!theirs.normalDefined)
                continue;
            // The first defined normal is taken and later faces are compared with it. One that
            // deviates by more than 0.001 degrees switches the check off for good, because the
            // count never returns to 0.
            if (bfrFaces[v]++ == 0) {
                p.normal = theirs.normal;
                p.normalChecked = true;
            } else if (degreesBetween(p.normal, theirs.normal) > 1e-3f) {
                p.normalChecked = false;
            }
            continue;
        }
        if (!theirs.normalDefined)
            continue;
        limit[v].normal = theirs.normal;
        // Clearing the flag makes the first face with a defined normal decide; the vertex's later
        // corners are skipped. Its position remains the one from Limit.
        wideBoundary[v] = false;
    }
    return limit;
}

// Works for vectors of any non-zero length and gives 0 to 180. Sine and cosine together resolve
// tiny angles: with acos, the float just below 1 would already mean about 0.02 degrees, more than
// the 0.01 the tests allow. A zero vector gives 0, so normalChecked has to be consulted first.
float degreesBetween(const Vec3& a, const Vec3& b)
{
    const double ax = a.x, ay = a.y, az = a.z, bx = b.x, by = b.y, bz = b.z;
    const double cx = ay * bz - az * by, cy = az * bx - ax * bz, cz = ax * by - ay * bx;
    const double sine = std::sqrt(cx * cx + cy * cy + cz * cz), cosine = ax * bx + ay * by + az * bz;
    return float(std::atan2(sine, cosine) * 180.0 / M_PI);
}
