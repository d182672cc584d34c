#pragma once
// The records of CornerFaces on the GPU, read by both routes' drawing
// programs where they are built with cornerNormalsDefinition
// (common/corner_normal.glsl): a patch corner at an infinitely sharp vertex
// takes the normal of its own face, at the limit from the face's tangent
// masks over the level-1 positions, without it from the patch's corner
// triangle. Made at the first bind; one per kept surface, shared by its
// routes.

#include "prep/CornerFaces.h"

#include <memory>

class BufferTexture;
class ProgramObject;

class CornerNormals {
public:
    // The line that builds the corner normals into a drawing program; such
    // a program also has the side normals built in (SIDE_NORMALS).
    static const char* const cornerNormalsDefinition;

    // faces must outlive this object.
    explicit CornerNormals(const CornerFaces& faces);
    ~CornerNormals();
    CornerNormals(const CornerNormals&) = delete;
    CornerNormals& operator=(const CornerNormals&) = delete;

    // Sets bCornerNormals and bCornerLimit and binds the records on units
    // firstUnit and firstUnit + 1 (CornerSampler, CornerWeightSampler) and,
    // when given, the level-1 positions on firstUnit + 2
    // (CornerPointSampler, the evaluated route's). With corners null or not
    // made, bCornerNormals is 0 and the samplers take the units given, which
    // hold an unsigned and a float buffer texture of the draw (samplers of
    // two types on one unit would fail the draw). Returns the units bound.
    static int bind(const CornerNormals* corners, ProgramObject* program, bool limit, int firstUnit,
                    int unsignedUnit, int floatUnit, const BufferTexture* points = nullptr);
    size_t getBytes() const;

private:
    bool make() const;

    const CornerFaces& faces;
    mutable std::unique_ptr<BufferTexture> words;
    mutable std::unique_ptr<BufferTexture> weights;
    mutable bool tried = false;
};
