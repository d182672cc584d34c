#pragma once
// The culling of the evaluated surface's patches before its draw: after
// every evaluation of a level, one compute pass writes each patch's bounds
// (a box and a cone of its triangles' normals, bft_bounds.comp); before a
// draw, a compute pass keeps the patches that can show under the current
// view (CullView) and lists the batches of patches the draw's instances take
// that hold one of them, in increasing order, with an indirect draw command
// (bft_cull.comp). A list is made again only when the view or the
// bounds changed since. Needs the GL context and compute shaders.
//
// The adaptive draw (cullAdaptive) reads the same bounds: its pass gives
// every patch the level its size in the window asks for (at most the level
// evaluated, the cap) and its edges the least level of the kept patches on
// them, and lists the patches kept level by level, each level with its own
// indirect command (bft_cull_adaptive.comp).

#include "models/surface/CullView.h"
#include "prep/GpuLayout.h"

#include <cstdint>
#include <memory>

typedef struct __GLsync* GLsync;

class BufferTexture;
class ProgramObject;

class PatchCulling {
public:
    // The lowest level whose draws are culled. At level 0 a patch is one
    // triangle: its bounds (GpuLayout::boundsTexels per patch) would take
    // about four times the bytes of the surface's own vertices, written again
    // after every change of the control points, so the draw takes every patch
    // there, whatever the view's culling switch says.
    static constexpr int firstLevel = 1;

    // What the bounds pass reads of an evaluated level.
    struct SurfaceInputs {
        const BufferTexture* surface = nullptr;      // the evaluated vertices
        const BufferTexture* drawRecords = nullptr;  // SurfaceLayout draw records
        int level = 0;
        int edgeBase = 0;    // first surface vertex inside an edge
        int insideBase = 0;  // first surface vertex inside a patch
        // Null: the bounds of every patch. Else only of the patches marked
        // GpuLayout::visibleWanted (word patchMarkBase + p, VisibleFeatures),
        // the others keep theirs.
        const BufferTexture* marks = nullptr;
        int patchMarkBase = 0;
    };

    PatchCulling();
    ~PatchCulling();
    PatchCulling(const PatchCulling&) = delete;
    PatchCulling& operator=(const PatchCulling&) = delete;

    // Writes the bounds of the patches of inputs.level; the next cull of the
    // level runs again. False when a buffer cannot be made.
    bool writeBounds(ProgramObject* program, const SurfaceInputs& inputs, uint32_t patches);
    // The level's bounds buffer for patches (made where there is none), for
    // a pass that writes bounds of its own; the lists of the level are made
    // again at their next cull. Null when a buffer cannot be made.
    const BufferTexture* boundsFor(int level, uint32_t patches);
    // The list of the batches of `copies` consecutive patches of the level
    // that can show under view (one of their patches can), made again when
    // the view or the bounds changed; null when the level has no bounds.
    // Each batch is an instance of stripLength indices (the command's index
    // count).
    const BufferTexture* cull(ProgramObject* program, int level, const CullView& view, int copies,
                              int stripLength);
    void release(int level);
    size_t getBytes() const;
    // Patches in the batches of the level's list of the last cull (read back
    // from the GPU, for tests and tools); -1 when the level has none.
    int keptCount(int level) const;

    // The view of an adaptive list: the culling view, and what sizes the
    // patches' levels. A list is made again when any of it changes.
    struct AdaptiveView {
        CullView view;
        bool cullPatches = true;  // false: every patch is kept, only the levels apply
        float pixelsPerEdge = 2.0f;
        int viewport[2] = {0, 0};  // width and height in pixels
        bool operator==(const AdaptiveView& other) const;
    };
    // What the adaptive pass reads besides the bounds; per level of the
    // pattern drawn, the patches per instance and an instance's index count.
    struct AdaptiveInputs {
        const BufferTexture* drawRecords = nullptr;
        uint32_t edgeCount = 0;
        int copies[GpuLayout::levelCount] = {};
        int stripLengths[GpuLayout::levelCount] = {};
    };
    // The adaptive list of the patches of capLevel (whose bounds are held)
    // under view, made again when the view or the bounds changed; null when
    // the level has no bounds or a buffer cannot be made.
    const BufferTexture* cullAdaptive(ProgramObject* program, int capLevel, const AdaptiveView& view,
                                      const AdaptiveInputs& inputs);
    // Triangles the last adaptive list of any level draws (its per-level
    // counts, copied after the pass and read once the GPU is done with
    // them; with wait, at once); -1 before the first read.
    long long adaptiveTriangleCount(bool wait) const;
    static size_t adaptiveListWords(uint32_t patches, uint32_t edges);
    // The adaptive pass itself on the given bounds, into list (words:
    // adaptiveListWords(patches, inputs.edgeCount)); leaves list's words as
    // GpuLayout's adaptive* constants describe them.
    static void runAdaptive(ProgramObject* program, const BufferTexture& bounds, uint32_t patches, int capLevel,
                            const AdaptiveView& view, const AdaptiveInputs& inputs, const BufferTexture& list);

    // The cull pass itself on the given bounds, into list (words:
    // listWords(patches)); leaves list's words as GpuLayout describes them.
    static void runCull(ProgramObject* program, const BufferTexture& bounds, uint32_t patches,
                        const CullView& view, int copies, int stripLength, const BufferTexture& list);
    static size_t listWords(uint32_t patches);

private:
    // A list and the view it was made for. Two per level: the filled surface
    // and the wireframe overlay (GL culling on) see the same camera with
    // different hidden sides, and each keeps its list while nothing moves.
    struct List {
        std::unique_ptr<BufferTexture> words;
        bool valid = false;  // made from the bounds held, for view
        CullView view;
        int copies = 0;
        unsigned lastUse = 0;
    };
    static constexpr int listsPerLevel = 2;
    struct Level {
        std::unique_ptr<BufferTexture> bounds;
        List lists[listsPerLevel];
        uint32_t patches = 0;
        int lastList = -1;  // the list of the last cull
    };
    struct AdaptiveList {
        std::unique_ptr<BufferTexture> words;
        bool valid = false;
        AdaptiveView view;
        unsigned lastUse = 0;
    };
    // Copies the list's per-level counts for adaptiveTriangleCount.
    void keepCounts(const BufferTexture& list);

    Level levels[GpuLayout::levelCount];
    AdaptiveList adaptiveLists[GpuLayout::levelCount][listsPerLevel];
    unsigned clock = 0;
    // The per-level counts of the last adaptive list (a copy the CPU reads
    // once fence has passed) and the triangles they came to.
    std::unique_ptr<BufferTexture> counts;
    mutable GLsync fence = nullptr;
    mutable long long triangles = -1;
};
