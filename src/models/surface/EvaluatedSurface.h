#pragma once
// The evaluated route: two compute programs evaluate every vertex of the
// level-(L + 1) surface once, as the basis-function-weighted sum of its owner
// patch's control points (SurfaceLayout numbers the vertices and names their
// owners), into a buffer kept until the control points or the level change;
// every draw (shaded, wireframe, normals) is an instanced pattern draw whose
// vertex program only fetches from that buffer. With culling (from level
// PatchCulling::firstLevel on), the first culled draw after an evaluation
// writes the patches' bounds, and a draw takes only the patches that can
// show in the current view (PatchCulling): an indirect draw over the list of
// the batches (the patches of one instance) that hold one of them.
//
// A culled draw also evaluates only what can show (Options::visibleOnly):
// prepare then only notes that the control points changed, and the draw
// marks the features of the patches whose control box lies in the view
// frustum (VisibleFeatures) and evaluates those, adding to what earlier views
// of the same control points evaluated; the patches left out get their
// control box as bounds, which the cull drops under the same view. Every
// other reader (a draw that takes every patch, a capture, a second surface,
// prepareBuffer) evaluates the rest first.
//
// With SurfaceLook::adaptive (from level PatchCulling::firstLevel on), the
// level drawn is the cap: the cull pass gives every patch kept a level of its
// own from its size in the window and lists the patches level by level
// (PatchCulling::cullAdaptive); one indirect draw per level draws them with
// that level's pattern and the adaptive drawing program, which takes every
// pattern vertex from the cap level's evaluated vertices (bft_draw.vert).
//
// Level 0 without the limit needs no sums: its pattern is a patch's three
// corners, its surface vertices are the level-1 vertices in their order, and
// the corner rows weigh the corner alone, so one copy pass writes the surface
// from the level-1 textures (bft_level1_surface.comp), the same bits the
// weighted sums give, with no patch records, jobs or level-1 buffer copies;
// and its draw is one indexed draw of the level-1 triangles (Level1Mesh).

#include "models/surface/Level1Mesh.h"
#include "models/surface/PatchCulling.h"
#include "models/surface/SurfaceRenderer.h"
#include "models/surface/VisibleFeatures.h"
#include "prep/GpuLayout.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class BufferTexture;
class ControlPoints;
class CornerNormals;
class PatchInputs;
class SurfacePreparation;
class SurfaceResources;
class UvSurface;

class EvaluatedSurface : public SurfaceRenderer {
public:
    struct Options {
        // Level 0 without the limit copied from the level-1 vertices (else
        // evaluated like every other level, for comparing the two).
        bool level0FromLevel1 = true;
        // The limit surface (setLimit).
        bool limit = false;
        // Culled draws evaluate only the features of the patches that can
        // show (else every change of the control points evaluates all).
        bool visibleOnly = true;
    };
    EvaluatedSurface(const SurfacePreparation& preparation, const ControlPoints& points, PatchInputs& inputs,
                     SurfaceResources& resources, const Options& options);
    ~EvaluatedSurface() override;

    // One compute pass per change of the control points (or of the
    // programs); with visibleOnly from level PatchCulling::firstLevel on,
    // left to the draw, which evaluates what it needs (see above).
    bool prepare(int level) override;
    bool draw(ProgramObject* program, int level, const SurfaceLook& look, bool asPoints) override;
    // With a side surface, the drawing program with the side fetch built in
    // (SurfaceResources::Programs::sidedDrawing) where it builds.
    ProgramObject* drawingProgram() const override;
    // The program of a draw of the level with look: the adaptive one where
    // the draw is adaptive (drawsAdaptive), else drawingProgram().
    ProgramObject* drawingProgram(int level, const SurfaceLook& look) const;
    // Whether a draw of the level with look takes a level per patch: look
    // asks for it, gives a view, the level is culled and the programs built.
    bool drawsAdaptive(int level, const SurfaceLook& look) const;
    // GPU triangles of the last adaptive draw (PatchCulling::
    // adaptiveTriangleCount); -1 before one was read.
    long long adaptiveTriangleCount(bool wait) const { return culling.adaptiveTriangleCount(wait); }
    void release() override;
    // Whether a draw of the prepared level with program takes the level-1
    // mesh draw (Level1Mesh) rather than the pattern's.
    bool drawsLevel1Mesh(const ProgramObject* program, int level, bool asPoints) const;
    size_t getBytes() const override;
    bool setLimit(bool on) override;
    // Patches in the batches the level's last culled draw took (a read-back);
    // -1 when none was culled.
    int keptPatchCount(int level) const { return culling.keptCount(level); }
    // The side surface (KeptSurface.h) whose normals the draws take, the
    // same mesh opened along its infinitely sharp edges; null: the surface's
    // own normals. prepare prepares it with the surface.
    // turns: per patch, how far the side surface's patch corners are turned
    // against this surface's (SurfacePreparation::patchTurns of each).
    void setSides(EvaluatedSurface* sides_, std::vector<uint8_t> turns)
    {
        sides = sides_;
        sideTurnValues = std::move(turns);
    }
    // The corner normals the draws take (CornerNormals.h), drawn with
    // SurfaceResources::corneredDrawing; null: none.
    void setCorners(const CornerNormals* corners_) { corners = corners_; }
    // The texture coordinates the draws take (UvSurface.h); null: none.
    // prepare prepares them with the surface.
    void setUvs(UvSurface* uvs_) { uvs = uvs_; }
    // For a second surface of the same patches drawn with this one: the draw
    // records, and the level's evaluated vertices (null until prepared;
    // every vertex current only after prepareBuffer).
    // Records are made on the first request (null when they cannot be).
    const BufferTexture* getDrawRecords();
    const BufferTexture* getSurfaceBuffer(int level) const { return levels[level].surface.get(); }
    // The level's surface buffer made current, outside any draw: a copied
    // level 0 drawn as the level-1 mesh reads the level-1 textures and fills
    // its buffer only for the readers that need it (the pattern draw, and a
    // second surface read inside another's draw). A level evaluated in part
    // for culled draws is evaluated in full. False without a buffer.
    bool prepareBuffer(int level);
    // Whether every vertex of the prepared level is evaluated (false while
    // only culled draws have read it).
    bool evaluatedInFull(int level) const { return levels[level].complete; }

private:
    // One level's own buffers.
    struct Level {
        std::unique_ptr<BufferTexture> jobs;     // job words of the corner and edge vertices
        std::unique_ptr<BufferTexture> surface;  // per surface vertex: GpuLayout::surfaceFloats
        uint32_t vertexCount = 0;
        unsigned generation = ~0u;  // control points it was evaluated from
        int programs = 0;           // program generation it was evaluated with
        unsigned lastUse = 0;       // clock at the last prepare
        bool limit = false;         // evaluated at the limit
        bool copied = false;        // copied from the level-1 vertices
        bool copyCurrent = false;   // the copy follows the control points (made when needed)
        bool boundsCurrent = false; // the patch bounds follow the last evaluation
        bool complete = false;      // every vertex follows the control points
        bool marked = false;        // evaluated for the view of markedClip (in part)
        float markedClip[16] = {};
        int markedCopies = 0;       // and batches of markedCopies patches
    };
    // Levels kept at once: two views may show two levels; a third level
    // frees the one used longest ago.
    static constexpr int levelsKept = 2;

    // False, reported once, for a level whose jobs the layout cannot number.
    bool levelNumbered(int level);
    bool createLevel(int level);
    bool createEvaluationBuffers();
    void releaseLevel(int level);
    // Whether the level's surface is the copy of the level-1 vertices.
    bool copiesLevel1(int level) const;
    void copyLevel1(int level);
    // Evaluates every vertex, or with marks only those of the features
    // marked (VisibleFeatures, patch p's word at patchMarkBase + p).
    void evaluate(int level, const BufferTexture* marks = nullptr, uint32_t patchMarkBase = 0);
    void copyLevel1Buffers();
    // Whether the level's evaluation waits for the draw (visibleOnly).
    bool defersEvaluation(int level) const;
    // Evaluates what the patches that can show under view need and is not
    // evaluated yet, and writes their bounds; false when it cannot (the
    // caller then evaluates in full).
    // copies: patches per batch of the draw (1 for the adaptive draw).
    bool evaluateVisible(int level, const SurfaceView& view, int copies);
    void evaluateInFull(int level);
    bool writeBounds(int level, const BufferTexture* marks = nullptr, uint32_t patchMarkBase = 0);
    // The list of the patches kept for a draw of the level in view; null
    // when culling is not possible (the draw takes every patch).
    const BufferTexture* keptPatches(int level, const SurfaceView& view);
    // Writes the level's bounds if the surface changed since; the surface's
    // closed side (ClosedSurface::windingSide).
    int boundsWritten(int level);
    // The adaptive list of the level (the cap) in view; null when it cannot be made.
    const BufferTexture* adaptiveList(int level, const SurfaceLook& look);
    // One indirect draw per level of the pattern over the list's patches of that level.
    void drawAdaptiveLevels(ProgramObject* program, int level, const BufferTexture& list);
    // Binds the side surface's buffers and numbering for the draw of the
    // level (bSideNormals 0 without one).
    void bindSides(ProgramObject* program, int level);

    const SurfacePreparation& preparation;
    const ControlPoints& points;
    PatchInputs& inputs;
    SurfaceResources& resources;
    std::unique_ptr<BufferTexture> drawRecords;     // SurfaceLayout draw records
    std::unique_ptr<BufferTexture> level1Buffers[2];  // level-1 positions and normals as buffers
    unsigned level1Generation = ~0u;                  // control points the copies hold
    unsigned clock = 0;
    bool limit = false;
    const bool level0FromLevel1;
    EvaluatedSurface* sides = nullptr;
    UvSurface* uvs = nullptr;
    const CornerNormals* corners = nullptr;
    std::vector<uint8_t> sideTurnValues;
    std::unique_ptr<BufferTexture> sideTurns;  // R8UI per patch, made at the first draw
    unsigned levelsChecked = 0, levelsRefused = 0;  // bit per level: levelNumbered
    Level levels[GpuLayout::levelCount];
    PatchCulling culling;
    VisibleFeatures visible;
    const bool visibleOnly;
    Level1Mesh level1Mesh;  // the level-1 triangles, for a copied level 0
    // ClosedSurface::windingSide of the mesh, found on the first cull.
    int surfaceSide = 0;
    bool surfaceSideKnown = false;
};
