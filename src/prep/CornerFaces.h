#pragma once
// The faces of the infinitely sharp vertices, one normal each: at a corner
// for good (a vertex whose own sharpness is infinite, OBJ `t corner` of 10 or
// more, or where three infinitely sharp or boundary edges meet) the limit
// surface keeps every face's own tangent plane, and the subdivided surface
// every face's own corner triangle, so a patch corner there is shaded with
// the normal of its own face, never a blend across faces (nor across the
// faces of one side between sharp edges). Positions stay the surface's (one
// per vertex).
//
// What the draw reads, per patch corner (word 3 p + c of `words`, c the
// patch's corner after its turn): 0 for a corner whose vertex is not
// infinitely sharp, else the first word of its record in `words`:
//   count n, first weight pair f, then n level-1 vertex numbers;
// `weights` holds two floats per pair (the first and the second tangent's
// weight), vertex k of the record taking pair f + k. The two weighted sums
// over the level-1 positions are the face's tangents at the corner
// (LoopMasks::faceCornerLimitMasks), tangent 1 x tangent 2 its limit normal,
// facing the front of the face. Without the limit the draw takes the normal
// of the patch's corner triangle of its pattern, which needs no data.

#include "mesh/Model3D.h"
#include "prep/PatchList.h"

#include <cstdint>
#include <vector>

class CornerFaces {
public:
    // Builds the records for the mesh (with its tags) and its patches;
    // false, with nothing built, when no vertex of the mesh is a corner for
    // good or its Loop step cannot be taken again.
    bool build(const Model3D& mesh, const PatchList& patches);

    bool empty() const { return words.empty(); }
    const std::vector<uint32_t>& getWords() const { return words; }
    const std::vector<float>& getWeights() const { return weights; }
    // Patch corners with a record.
    size_t getCornerCount() const { return cornerCount; }

private:
    std::vector<uint32_t> words;
    std::vector<float> weights;
    size_t cornerCount = 0;
};
