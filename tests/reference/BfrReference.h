#pragma once
// OpenSubdiv's Bfr as the reference of the limit surface, face by face: the
// limit position and the one-sided normal of a triangle mesh with sharpness
// tags (Loop, boundary edges as creases and boundary corners smooth, as our
// rules; the tags' creases, corners and creasing method), evaluated at any
// (u, v) of a face. Bfr evaluates each face as its own patch, so at a sharp
// edge or a corner the normal is that of the face's side. Irregular faces
// (extraordinary vertices, sharp features) are approximated by patches of
// their refinement 10 levels deep.
//
// Parameters: corner 0 of a face at (0, 0), corner 1 at (1, 0), corner 2 at
// (0, 1). Everything is evaluated in double precision.

#include "framework/Vec3.h"
#include "mesh/SharpnessTags.h"

#include <cstdint>
#include <memory>
#include <vector>

struct BfrPoint {
    Vec3 position;
    Vec3 normal;               // unit Du x Dv, facing like the face
    bool normalDefined = true; // false where Du and Dv are parallel (a corner of a one-face sector)
};

class BfrReference {
public:
    static constexpr int approximationLevel = 10;

    // Prints the reason and leaves valid() false when OpenSubdiv refuses the
    // topology. indices hold three vertices per face.
    // level: the approximation level of irregular faces (1 to 10).
    BfrReference(const std::vector<uint32_t>& indices, const std::vector<Vec3>& positions,
                 const SharpnessTags& tags, int level = approximationLevel);
    ~BfrReference();
    BfrReference(const BfrReference&) = delete;
    BfrReference& operator=(const BfrReference&) = delete;

    bool valid() const { return valid_; }
    size_t faceCount() const { return faceCount_; }
    // The limit at (u, v) of face; false for a face without a limit surface
    // or out of range.
    bool evaluate(size_t face, double u, double v, BfrPoint& out) const;

    // Du and Dv whose cross product is below this fraction of their lengths'
    // product count as parallel.
    static constexpr double parallelSine = 1e-7;

private:
    struct Faces;
    std::unique_ptr<Faces> faces;
    size_t faceCount_ = 0;
    bool valid_ = false;
};

// Where a corner of a refined triangle lies: the coarse face and (u, v) in it.
struct BfrFacePoint {
    size_t face;
    double u, v;
};

// The place of every corner of the triangles of a mesh of faceCount
// triangles refined `level` times, in the order of our refinement
// (LoopRefinement.h): triangle t splits into (c0, e0, e2), (c1, e1, e0),
// (c2, e2, e1), (e0, e1, e2).
std::vector<BfrFacePoint> refinedFacePoints(size_t faceCount, int level);
