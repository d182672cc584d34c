/*
 * Turns the vertices emitted patch by patch into one indexed triangle mesh and writes it as OBJ.
 * build first welds positions, then numbers the normals, then repeats the strip's triangles for
 * each patch through those two tables, and last counts the open edges. Positions, normals and
 * texture coordinates are numbered separately, so a crease or a texture seam splits a corner's
 * normal or coordinate without splitting the vertex. The per-corner arrays run parallel to
 * triangles, and writeObj relies on that.
 */
#include "SurfaceMesh.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <unordered_map>
#include <utility>

namespace {

// The bit pattern of a position: welding compares floats bit for bit.
struct PositionBits {
    uint32_t bits[3];
    bool operator==(const PositionBits& o) const { return std::memcmp(bits, o.bits, sizeof(bits)) == 0; }
};

// Equal bits give equal hashes, as the map needs. Comparing bits also makes 0.0 and -0.0 different
// positions.
struct PositionBitsHash {
    size_t operator()(const PositionBits& p) const
    {
        return (size_t(p.bits[0]) * 73856093u) ^ (size_t(p.bits[1]) * 19349663u) ^ (size_t(p.bits[2]) * 83492791u);
    }
};

// Extra normals in order of their vertex, then of their bits.
struct ExtraNormalOrder {
    bool operator()(const std::pair<uint32_t, PositionBits>& a, const std::pair<uint32_t, PositionBits>& b) const
    {
        if (a.first != b.first)
            return a.first < b.first;
        // The byte order has no numeric meaning; the map only needs it to be consistent.
        return std::memcmp(a.second.bits, b.second.bits, sizeof(a.second.bits)) < 0;
    }
};

PositionBits bitsOf(const Vec3& p)
{
    PositionBits key;
    // Copies the first three floats' worth of bytes, so Vec3 has to start with x, y and z, tightly
    // packed.
    std::memcpy(key.bits, &p, sizeof(key.bits));
    return key;
}

}  // namespace

std::vector<uint32_t> SurfaceMesh::stripTriangles(const std::vector<uint32_t>& strip)
{
    std::vector<uint32_t> triangles;
    // The strip 0 1 2 3 gives (0, 1, 2) and, with the first two swapped, (2, 1, 3). Skipped
    // degenerate triangles still advance k, so the parity that decides the swap stays right after
    // a join. Writing k + 2 on the left keeps a strip of fewer than two entries from wrapping
    // around below zero.
    for (size_t k = 0; k + 2 < strip.size(); ++k) {
        // Every second triangle of a strip is listed against the winding.
        const uint32_t a = strip[k % 2 == 0 ? k : k + 1];
        const uint32_t b = strip[k % 2 == 0 ? k + 1 : k];
        const uint32_t c = strip[k + 2];
        if (a == b || b == c || a == c)
            continue;
        triangles.insert(triangles.end(), {a, b, c});
    }
    return triangles;
}

void SurfaceMesh::build(const std::vector<Vec3>& emittedPositions, const std::vector<Vec3>& emittedNormals,
                        size_t patternVertexCount, const std::vector<uint32_t>& strip,
                        const std::vector<float>* emittedTexCoords)
{
    positions.clear();
    normals.clear();
    triangles.clear();
    cornerNormals.clear();
    texCoords.clear();
    cornerTexCoords.clear();
    // These numbers index texCoords, so both have to be emptied together when build runs again.
    texCoordNumbers.clear();
    // An array that does not hold two floats per emitted vertex is treated as if none were given.
    if (emittedTexCoords && emittedTexCoords->size() != 2 * emittedPositions.size())
        emittedTexCoords = nullptr;
    emittedVertices = emittedPositions.size();

    std::unordered_map<PositionBits, uint32_t, PositionBitsHash> firstOf;
    std::vector<uint32_t> welded(emittedPositions.size());
    // This loop must finish before extra normals are added: it pushes one normal per new position,
    // which keeps normal v with vertex v. With 10 welded vertices the first extra normal is number
    // 10.
    for (size_t v = 0; v < emittedPositions.size(); ++v) {
        auto inserted = firstOf.emplace(bitsOf(emittedPositions[v]), uint32_t(positions.size()));
        if (inserted.second) {
            positions.push_back(emittedPositions[v]);
            normals.push_back(emittedNormals[v].normalized());
        }
        welded[v] = inserted.first->second;
    }
    // The normal of every emitted vertex: its vertex's own where the bits
    // agree, else one more normal, shared by the copies of that vertex that
    // carry the same bits.
    std::map<std::pair<uint32_t, PositionBits>, uint32_t, ExtraNormalOrder> extra;
    std::vector<uint32_t> normalOf(emittedPositions.size());
    for (size_t v = 0; v < emittedPositions.size(); ++v) {
        const Vec3 n = emittedNormals[v].normalized();
        const PositionBits bits = bitsOf(n);
        if (bits == bitsOf(normals[welded[v]])) {
            normalOf[v] = welded[v];
            continue;
        }
        // The number offered is used only if the key is new. A vertex emitted with normals N, M, M
        // keeps N as its own and gets one extra entry for M, shared by the last two copies.
        auto inserted = extra.emplace(std::make_pair(welded[v], bits), uint32_t(normals.size()));
        if (inserted.second)
            normals.push_back(n);
        normalOf[v] = inserted.first->second;
    }

    const std::vector<uint32_t> pattern = stripTriangles(strip);
    // The division rounds down, so vertices beyond the last whole patch are welded but get no
    // triangles.
    const size_t patches = patternVertexCount ? emittedPositions.size() / patternVertexCount : 0;
    for (size_t p = 0; p < patches; ++p) {
        for (size_t t = 0; t + 2 < pattern.size(); t += 3) {
            const size_t e[3] = {p * patternVertexCount + pattern[t], p * patternVertexCount + pattern[t + 1],
                                 p * patternVertexCount + pattern[t + 2]};
            const uint32_t a = welded[e[0]], b = welded[e[1]], c = welded[e[2]];
            // Different pattern vertices can weld to one position, so the strip's own degenerate
            // test is not enough here.
            if (a != b && b != c && a != c) {
                triangles.insert(triangles.end(), {a, b, c});
                cornerNormals.insert(cornerNormals.end(), {normalOf[e[0]], normalOf[e[1]], normalOf[e[2]]});
                for (size_t k = 0; emittedTexCoords && k < 3; ++k)
                    cornerTexCoords.push_back(texCoordOf(&(*emittedTexCoords)[2 * e[k]]));
            }
        }
    }
    openEdges = countOpenEdges(triangles);
}

// Values are told apart by their bits, as positions are welded.
uint32_t SurfaceMesh::texCoordOf(const float* uv)
{
    uint32_t bits[2];
    std::memcpy(bits, uv, sizeof(bits));
    // The key holds all 64 bits of the pair, so two different pairs cannot collide. The number
    // counts pairs, hence half the float count.
    const auto inserted = texCoordNumbers.emplace(uint64_t(bits[0]) << 32 | bits[1], uint32_t(texCoords.size() / 2));
    if (inserted.second)
        texCoords.insert(texCoords.end(), {uv[0], uv[1]});
    return inserted.first->second;
}

size_t SurfaceMesh::countOpenEdges(const std::vector<uint32_t>& triangles)
{
    // Edges are keyed by welded vertices, so differing normals or texture coordinates do not open
    // them. Two triangles forming a quad have four open edges; their diagonal is used twice and is
    // not counted.
    std::map<std::pair<uint32_t, uint32_t>, int> uses;
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        for (int j = 0; j < 3; ++j) {
            const uint32_t a = triangles[t + size_t(j)], b = triangles[t + size_t((j + 1) % 3)];
            ++uses[std::make_pair(std::min(a, b), std::max(a, b))];
        }
    }
    size_t open = 0;
    for (const auto& edge : uses)
        open += edge.second == 1 ? 1 : 0;
    return open;
}

bool SurfaceMesh::writeObj(const std::string& path) const
{
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file)
        return false;
    for (const Vec3& p : positions)
        std::fprintf(file, "v %.9g %.9g %.9g\n", p.x, p.y, p.z);
    for (const Vec3& n : normals)
        std::fprintf(file, "vn %.9g %.9g %.9g\n", n.x, n.y, n.z);
    for (size_t t = 0; t + 1 < texCoords.size(); t += 2)
        std::fprintf(file, "vt %.9g %.9g\n", texCoords[t], texCoords[t + 1]);
    // The second test matters for an empty surface, where both sizes are 0 and therefore equal.
    const bool textured = cornerTexCoords.size() == triangles.size() && !texCoords.empty();
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const uint32_t a = triangles[t] + 1, b = triangles[t + 1] + 1, c = triangles[t + 2] + 1;
        const uint32_t na = cornerNormals[t] + 1, nb = cornerNormals[t + 1] + 1, nc = cornerNormals[t + 2] + 1;
        if (textured) {
            const uint32_t ta = cornerTexCoords[t] + 1, tb = cornerTexCoords[t + 1] + 1, tc = cornerTexCoords[t + 2] + 1;
            std::fprintf(file, "f %u/%u/%u %u/%u/%u %u/%u/%u\n", a, ta, na, b, tb, nb, c, tc, nc);
        } else {
            std::fprintf(file, "f %u//%u %u//%u %u//%u\n", a, na, b, nb, c, nc);
        }
    }
    // The error flag has to be read before fclose ends the stream. Calling fclose first in the
    // return closes the file even after a failed write.
    const bool written = std::ferror(file) == 0;
    return std::fclose(file) == 0 && written;
}
