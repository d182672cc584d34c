/*
 * Gives the points of a surface made of triangular patches one shared numbering, so that a corner
 * or edge point met by several patches counts once. build fills a record per patch, holding its
 * three corner vertices and three edge numbers, and notes for corners and edges the first patch
 * that reached them as owner. The later methods derive everything from these records and owners
 * for a given level, so build must have succeeded first. Numbers run through the corners, then the
 * points along the edges, then the points inside the patches; uniqueVertexOf maps a patch's grid
 * point to its number, and jobs lists the inverse.
 */
#include "prep/SurfaceLayout.h"

#include "framework/HugePages.h"
#include "prep/EdgeMap.h"
#include "prep/TriangleTopology.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace {

using GpuLayout::segments;

// Grid point (i, j) of the corners c0, c1, c2.
void cornerGridPoint(int corner, int level, int& i, int& j)
{
    const int m = segments(level);
    i = corner == 2 ? m : 0;
    j = corner == 0 ? 0 : m;
}

}  // namespace

bool SurfaceLayout::build(const PatchList& patches, uint32_t level1VertexCount,
                          const std::vector<uint32_t>* across)
{
    if (!start(patches, level1VertexCount))
        return false;
    // A neighbour list of the wrong length is ignored, and the edges are then matched by their
    // corner pairs.
    if (across && across->size() == 3 * patches.size()) {
        if (numberByNeighbours(patches, *across))
            return true;
        // The abandoned attempt has already handed out edge numbers and owners, so everything is
        // reset before counting from 0 again.
        if (!start(patches, level1VertexCount))
            return false;
    }
    return numberByCorners(patches);
}

bool SurfaceLayout::start(const PatchList& patches, uint32_t level1VertexCount)
{
    // Seam words keep the owner's feature in their low bits.
    if (patches.size() > GpuLayout::seamPatchLimit) {
        std::printf("Too many patches for one surface: %zu!\n", patches.size());
        return false;
    }
    level1Vertices = level1VertexCount;
    edgeCount = 0;
    HugePages::assign(patchWords, patches.size() * wordsPerPatch, 0u);
    // Vertices that no patch uses keep noOwner, which jobs relies on to leave a gap at their
    // number.
    HugePages::assign(cornerOwners, size_t(level1VertexCount), noOwner);
    edgeOwners.clear();
    // A closed mesh has 3/2 edges per triangle.
    HugePages::reserve(edgeOwners, patches.size() * 3 / 2 + 3);
    return true;
}

// Stores the corners of patch p and claims those not yet owned. As patches come in rising order,
// the owner is the lowest-numbered patch using the vertex. The range check must come before
// cornerOwners is indexed.
bool SurfaceLayout::recordCorners(const uint32_t* c, uint32_t p)
{
    uint32_t* record = &patchWords[size_t(p) * wordsPerPatch];
    for (int e = 0; e < 3; ++e) {
        if (c[e] >= level1Vertices) {
            std::printf("Index %u exceeds the vertex count %u!\n", c[e], level1Vertices);
            return false;
        }
        record[e] = c[e];
        if (cornerOwners[c[e]] == noOwner)
            cornerOwners[c[e]] = ownerWord(p, e);
    }
    return true;
}

bool SurfaceLayout::numberByCorners(const PatchList& patches)
{
    EdgeMap edgeNumbers(patches.size() * 3 / 2 + 3);
    for (uint32_t p = 0; p < patches.size(); ++p) {
        const uint32_t* c = patches.points(p);
        if (!recordCorners(c, p))
            return false;
        uint32_t* record = &patchWords[size_t(p) * wordsPerPatch];
        for (int e = 0; e < 3; ++e) {
            const int64_t known = edgeNumbers.find(c[e], c[(e + 1) % 3]);
            if (known < 0) {
                // The first patch to reach an edge numbers and owns it, so edgeOwners[n] belongs
                // to edge n; the push and the increment must stay together.
                edgeNumbers.insert(c[e], c[(e + 1) % 3], edgeCount);
                edgeOwners.push_back(ownerWord(p, e));
                record[edgeWord0 + e] = edgeCount++;
            } else {
                record[edgeWord0 + e] = uint32_t(known);
            }
        }
    }
    return true;
}

// An edge gets its number from the lower-numbered of its two patches, as
// numberByCorners gives it; the patch across must run it the other way.
bool SurfaceLayout::numberByNeighbours(const PatchList& patches, const std::vector<uint32_t>& across)
{
    for (uint32_t p = 0; p < patches.size(); ++p) {
        if (!recordCorners(patches.points(p), p))
            return false;
        uint32_t* record = &patchWords[size_t(p) * wordsPerPatch];
        for (int e = 0; e < 3; ++e) {
            const uint32_t word = across[3 * size_t(p) + size_t(e)];
            // A word packs the patch across and its edge as 4 * q + k: 22 means edge 2 of patch 5.
            const uint32_t q = word / 4, k = word % 4;
            if (word != TriangleTopology::noPatch && q < p && k < 3) {
                const uint32_t* other = wordsOf(q);
                // Running the other way means that the start of one edge is the end of the other.
                // Anything else rejects the list, and build falls back to numberByCorners.
                if (other[k] != record[(e + 1) % 3] || other[(k + 1) % 3] != record[e])
                    return false;
                record[edgeWord0 + e] = other[edgeWord0 + k];
                continue;
            }
            if (word != TriangleTopology::noPatch && (q == p || q >= patches.size() || k > 2))
                return false;
            // Reached for a border edge or when the patch across has a higher number; that patch
            // copies this number when its turn comes.
            edgeOwners.push_back(ownerWord(p, e));
            record[edgeWord0 + e] = edgeCount++;
        }
    }
    return true;
}

// With m = 4 segments this is 3 * 2 / 2 = 3 points; with m = 1 or 2 it is 0.
uint32_t SurfaceLayout::insideCount(int level)
{
    const uint32_t m = uint32_t(segments(level));
    return (m - 1) * (m - 2) / 2;
}

// The order must match the inside index of featureOf, since jobs places these rows by position.
// For m = 4 the points are (1,2), (1,3), (2,3), with indices 0, 1, 2.
std::vector<uint32_t> SurfaceLayout::insideRows(int level)
{
    const int m = segments(level);
    std::vector<uint32_t> rows;
    for (int i = 1; i < m; ++i)
        for (int j = i + 1; j < m; ++j)
            rows.push_back(uint32_t(rowOf(i, j, level)));
    return rows;
}

uint32_t SurfaceLayout::insideBase(int level) const
{
    return level1Vertices + edgeCount * uint32_t(segments(level) - 1);
}

// Summed in 64 bits so that fits can detect a count too large for the 32-bit numbers. One patch
// with m = 4 has 3 + 3 * 3 + 3 = 15 points.
uint64_t SurfaceLayout::vertexCount(int level) const
{
    const uint64_t m = uint64_t(segments(level));
    return uint64_t(level1Vertices) + uint64_t(edgeCount) * (m - 1) + uint64_t(getPatchCount()) * insideCount(level);
}

// The cast keeps the full count only for levels that fits accepts.
uint32_t SurfaceLayout::getVertexCount(int level) const
{
    return uint32_t(vertexCount(level));
}

bool SurfaceLayout::canNumber(int level, uint64_t patchCount, uint64_t vertexCount)
{
    return level >= 0 && level <= maxLevel && patchCount <= GpuLayout::jobPatchLimit(level)
        && vertexCount <= uint64_t(INT32_MAX);
}

bool SurfaceLayout::fits(int level) const
{
    // The level is tested here as well because vertexCount(level) is evaluated before canNumber
    // can refuse it.
    return level >= 0 && level <= maxLevel && canNumber(level, getPatchCount(), vertexCount(level));
}

bool SurfaceLayout::numbersLevel(int level) const
{
    if (fits(level))
        return true;
    if (level < 0 || level > maxLevel)
        std::printf("No level %d of a surface!\n", level);
    else if (getPatchCount() > GpuLayout::jobPatchLimit(level))
        std::printf("Too many patches for level %d of this surface: %u!\n", level, getPatchCount());
    else
        std::printf("Too many vertices for level %d of this surface: %llu!\n", level,
                    (unsigned long long)vertexCount(level));
    return false;
}

// Copies whole records; the caller must keep first + count within the patch count, as nothing is
// checked here.
std::vector<uint32_t> SurfaceLayout::drawRecords(uint32_t first, uint32_t count) const
{
    const auto from = patchWords.begin() + std::ptrdiff_t(first) * wordsPerPatch;
    return std::vector<uint32_t>(from, from + std::ptrdiff_t(count) * wordsPerPatch);
}

int SurfaceLayout::rowOf(int i, int j, int level)
{
    return GpuLayout::gridRow(i, j, segments(level));
}

// Row of point k (0 .. m - 2, counted from the edge's start corner) of edge 0-2.
int SurfaceLayout::gridRowOfEdgePoint(int edge, int k, int level)
{
    const int m = segments(level);
    if (edge == 0)
        return rowOf(0, k + 1, level);
    if (edge == 1)
        return rowOf(k + 1, m, level);
    return rowOf(m - k - 1, m - k - 1, level);
}

// Splits a grid point into its feature and its position there. Corners are tested first because
// they also satisfy the edge conditions. Edge indices count from the edge's start corner: for m =
// 4, (1,4) is index 0 of edge 1 and (3,3) is index 0 of edge 2, which runs from corner 2 back to
// corner 0.
void SurfaceLayout::featureOf(int i, int j, int level, int& feature, int& index)
{
    const int m = segments(level);
    index = 0;
    if (i == 0 && j == 0)
        feature = GpuLayout::featureCorner0;
    else if (i == 0 && j == m)
        feature = GpuLayout::featureCorner0 + 1;
    else if (i == m)
        feature = GpuLayout::featureCorner0 + 2;
    else if (i == 0)
        feature = featureEdge0, index = j - 1;
    else if (j == m)
        feature = featureEdge0 + 1, index = i - 1;
    else if (i == j)
        feature = featureEdge0 + 2, index = m - i - 1;
    else  // inside: rows 1 .. i - 1 hold m - 1 - i' inside points each
        feature = featureInside, index = (i - 1) * (m - 1) - i * (i - 1) / 2 + (j - i - 1);
}

// Two ints per grid point, feature then index, with i rising and j from i to m: 30 ints for m = 4.
std::vector<int> SurfaceLayout::patternFeatures(int level)
{
    const int m = segments(level);
    std::vector<int> features;
    features.reserve(size_t((m + 1) * (m + 2)));
    for (int i = 0; i <= m; ++i) {
        for (int j = i; j <= m; ++j) {
            int feature, index;
            featureOf(i, j, level, feature, index);
            features.push_back(feature);
            features.push_back(index);
        }
    }
    return features;
}

uint32_t SurfaceLayout::uniqueVertexOf(uint32_t patch, int row, int level) const
{
    const int m = segments(level);
    int i = 0;
    // Finds the grid line i holding this row: line i starts at its diagonal point (i, i), so the
    // distance from there gives j - i.
    while (rowOf(i + 1, i + 1, level) <= row && i < m)
        ++i;
    int feature, index;
    featureOf(i, row - rowOf(i, i, level) + i, level, feature, index);
    const uint32_t* record = wordsOf(patch);
    if (feature < featureEdge0)
        return record[feature - GpuLayout::featureCorner0];
    if (feature == featureInside)
        return insideBase(level) + patch * insideCount(level) + uint32_t(index);
    const int edge = feature - featureEdge0;
    // Edge points are numbered from the end with the smaller vertex number, so both patches agree
    // whichever way they run the edge. For m = 4, index 0 of a patch running it backward becomes
    // 2, the same point the other patch calls index 2.
    const bool forward = record[edge] < record[(edge + 1) % 3];
    return edgeBase() + record[edgeWord0 + edge] * uint32_t(m - 1) + uint32_t(forward ? index : m - 2 - index);
}

// Entry n names the patch and grid row that produce unique vertex n, so the three blocks must
// follow the numbering of uniqueVertexOf. The patch sits above the row bits. A level that does not
// fit gives an empty list.
std::vector<uint32_t> SurfaceLayout::jobs(int level) const
{
    std::vector<uint32_t> result;
    if (!fits(level))
        return result;
    const int m = segments(level);
    const int rowBits = GpuLayout::jobRowBits(level);
    result.reserve(getVertexCount(level));
    for (uint32_t owner : cornerOwners) {
        if (owner == noOwner) {
            // The placeholder keeps later entries at their own vertex numbers.
            result.push_back(noJob);
            continue;
        }
        int i, j;
        cornerGridPoint(ownerFeature(owner), level, i, j);
        result.push_back(ownerPatch(owner) << rowBits | uint32_t(rowOf(i, j, level)));
    }
    for (uint32_t owner : edgeOwners) {
        const uint32_t patch = ownerPatch(owner);
        const int edge = ownerFeature(owner);
        const uint32_t* record = wordsOf(patch);
        const bool forward = record[edge] < record[(edge + 1) % 3];
        for (int k = 0; k < m - 1; ++k) {
            // Undoes the direction rule of uniqueVertexOf: k counts from the smaller vertex
            // number, own from the owner's start corner.
            const int own = forward ? k : m - 2 - k;
            result.push_back(patch << rowBits | uint32_t(gridRowOfEdgePoint(edge, own, level)));
        }
    }
    const std::vector<uint32_t> rows = insideRows(level);
    for (uint32_t p = 0; p < getPatchCount(); ++p)
        for (uint32_t row : rows)
            result.push_back(p << rowBits | row);
    return result;
}

// An edge's owner runs it the same way as a patch when both start it at the
// same vertex.
std::vector<uint32_t> SurfaceLayout::seamWords() const
{
    const uint32_t patchCount = getPatchCount();
    std::vector<uint32_t> words(size_t(patchCount) * seamWordsPerPatch, 0u);
    for (uint32_t p = 0; p < patchCount; ++p) {
        const uint32_t* record = wordsOf(p);
        uint32_t* seams = &words[size_t(p) * seamWordsPerPatch];
        for (int e = 0; e < 3; ++e) {
            const uint32_t corner = cornerOwners[record[e]];
            seams[GpuLayout::featureCorner0 + e] =
                ownerPatch(corner) << GpuLayout::seamOwnerShift | uint32_t(ownerFeature(corner));
            const uint32_t edge = edgeOwners[record[edgeWord0 + e]];
            // Edge e starts at corner e, so the owner's edge number also selects the record word
            // of its start vertex. The owner's own seam word therefore has the same-direction flag
            // set.
            const uint32_t ownerStart = wordsOf(ownerPatch(edge))[ownerFeature(edge)];
            const uint32_t same = ownerStart == record[e] ? GpuLayout::seamSameDirection : 0u;
            seams[featureEdge0 + e] =
                ownerPatch(edge) << GpuLayout::seamOwnerShift | same | uint32_t(ownerFeature(edge));
        }
    }
    return words;
}
