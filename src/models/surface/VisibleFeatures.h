#pragma once
// What the evaluated surface evaluates when only what can show is drawn: per
// level, a mark word per level-1 vertex, level-1 edge and patch, set by a
// compute pass (bft_visible.comp) for the features of every patch whose box,
// bounded from its control points, is not wholly outside the view frustum.
// The evaluation passes then evaluate the marked features only, by the same
// rows as ever, so a vertex two patches share holds the same bits whichever
// of them asked for it. Marks accumulate while the control points stay: a
// feature evaluated for one view stays evaluated (VISIBLE_DONE) for the next,
// and a view that shows more marks only what is new. Needs the GL context and
// compute shaders.
//
// The pass also writes the bounds of every patch not evaluated: its control
// box (no normal cone), which the cull before the draw tests with the same
// frustum test (common/cull_box.glsl), so that under the same view it keeps
// only patches that are evaluated.

#include "prep/GpuLayout.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class BufferTexture;
class ProgramObject;

class VisibleFeatures {
public:
    // What the pass reads of a level.
    struct Inputs {
        const BufferTexture* records = nullptr;          // patch evaluation records
        const BufferTexture* weights = nullptr;          // the weights they address
        const BufferTexture* level1Positions = nullptr;  // level-1 positions, vertex i in texel i
        const BufferTexture* drawRecords = nullptr;      // SurfaceLayout draw records
        int level = 0;
        bool limit = false;  // the records' rows are limit triples
        uint32_t level1Vertices = 0, edges = 0, patches = 0;
        // Patches per batch of the draw: a culled draw draws every patch of
        // a batch that holds one it keeps, so all of them are wanted.
        int copies = 1;
    };

    VisibleFeatures();
    ~VisibleFeatures();
    VisibleFeatures(const VisibleFeatures&) = delete;
    VisibleFeatures& operator=(const VisibleFeatures&) = delete;

    // The control points changed: nothing of the level is evaluated.
    void reset(int level);
    // Marks what patches that can show under clip (object to clip space,
    // column after column) need and is not evaluated, and writes the control
    // box of every patch neither shown nor evaluated into bounds
    // (GpuLayout::boundsTexels per patch). Returns the marks (mark words as
    // GpuLayout's visible* constants describe them, word of patch p at
    // patchMarkBase(inputs) + p); null when a buffer cannot be made.
    const BufferTexture* mark(ProgramObject* program, const Inputs& inputs, const float clip[16],
                              const BufferTexture& bounds);
    static uint32_t patchMarkBase(const Inputs& inputs) { return inputs.level1Vertices + inputs.edges; }
    void release(int level);
    size_t getBytes() const;

private:
    struct Level {
        std::unique_ptr<BufferTexture> marks;
        std::unique_ptr<BufferTexture> spread;  // R32F per patch: largest sum of absolute row weights
        int spreadOf = -1;                      // the rows the spread is of: 0 plain, 1 limit, -1 none
        bool current = false;                   // the marks follow the control points
    };
    bool create(Level& held, const Inputs& inputs);

    Level levels[GpuLayout::levelCount];
};
