#pragma once
// The "t" lines of an OBJ file, in the tag form of OpenSubdiv's shape files:
//
//   t NAME I/F/S  I integers  F floats  S strings
//
//   t crease 2/1/0 a b s          edge a-b of sharpness s; more pairs may
//                                 follow, sharing s or with one s per pair
//   t corner 1/1/0 v s            vertex v of sharpness s; more vertices may
//                                 follow, sharing s or with one s per vertex
//   t creasemethod 0/0/1 chaikin  Chaikin's sharpness rule ("uniform" or
//                                 "normal" keep the default)
//
// Vertex numbers are 0-based indices of the file's "v" lines. A tag that
// cannot be used (values that do not fit its counts, a line cut short, a
// negative, NaN or infinite sharpness, a vertex outside the file, a pair that
// is not an edge of the mesh) is skipped with a message that names the file
// and line; the mesh loads regardless. Other tag names are reported once per
// file and name, then ignored. A sharpness of 0 marks nothing and is dropped;
// a later tag on the same edge or vertex replaces an earlier one.
#include "mesh/SharpnessTags.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

class ObjTagReader {
public:
    explicit ObjTagReader(const std::string& path) : path_(path) {}

    // Reads one line whose keyword is "t". Tags whose vertices can only be
    // checked against the whole file are kept for resolve().
    void readLine(std::string_view line, int lineNumber);

    // Where the file's positions went: vertex copies[i].second of the mesh
    // is a copy of "v" line copies[i].first (0-based); a position may have
    // several copies (corners with different normals) or none.
    using VertexCopies = std::vector<std::pair<uint32_t, uint32_t>>;

    // Turns the tags read into out (cleared first), in mesh vertex numbers:
    // a tagged edge becomes every mesh edge between copies of its two
    // positions, a tagged vertex every copy of its position. fileVertexCount
    // is the number of "v" lines; indices the mesh's triangles.
    void resolve(size_t fileVertexCount, VertexCopies copies, const std::vector<uint32_t>& indices,
                 SharpnessTags& out) const;

    bool empty() const { return creases_.empty() && corners_.empty(); }

private:
    struct Tag {
        int line;
        std::vector<long long> vertices;
        std::vector<float> sharpness;  // one, or one per pair (crease) or vertex (corner)
    };

    bool readCounts(const std::vector<std::string_view>& words, int line, int counts[3]) const;
    bool readValues(const std::vector<std::string_view>& words, const int counts[3], int line, Tag& tag) const;
    bool fitsCounts(std::string_view name, const int counts[3], int line) const;
    void readMethod(std::string_view word, int line);
    void reportSkipped(int line, const std::string& reason) const;

    bool resolveCrease(const Tag& tag, size_t fileVertexCount, const VertexCopies& copies,
                       const std::unordered_set<uint64_t>& edges,
                       std::vector<SharpEdge>& out) const;
    bool resolveCorner(const Tag& tag, size_t fileVertexCount, const VertexCopies& copies,
                       std::vector<SharpCorner>& out) const;

    const std::string& path_;
    std::vector<Tag> creases_;
    std::vector<Tag> corners_;
    CreaseMethod method_ = CreaseMethod::uniform;
    std::set<std::string> reportedNames_;
};
