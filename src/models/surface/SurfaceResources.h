#pragma once
// What every model's surface shares, per level, made once for all five
// levels when the resources are first requested: the basis function table of
// the BFT pool repacked so that each row starts on a texel (with the flat
// block, PatchEvaluation.h) and uploaded once as the buffer both routes read,
// the pattern batch the evaluated route draws and the pattern rows of the
// inside vertices. Also the seven programs of the evaluated route, built from
// the shader folder's bft_evaluate, bft_draw and bft_cull (the adaptive draw's
// three and the marking of what can show besides) and built anew after
// the shader pool reloads (F9). Process-wide, as the BFT pool it is made from;
// needs the GL context.

#include "prep/GpuLayout.h"

#include <cstddef>
#include <memory>

class BufferObject;
class BufferTexture;
class ComputeShader;
class FragmentShader;
class ProgramObject;
struct ShaderPrelude;
class VertexShader;

class SurfaceResources {
public:
    static constexpr int levelCount = GpuLayout::levelCount;
    // The programs' files, relative to the shader folder (ShaderDefinitions).
    static const char* const evaluationFile;
    static const char* const insideEvaluationFile;
    static const char* const drawVertexFile;
    static const char* const drawFragmentFile;
    static const char* const boundsFile;
    static const char* const cullFile;
    static const char* const adaptiveCullFile;
    static const char* const visibleFile;
    static const char* const level1SurfaceFile;
    // Defined ahead of the drawing files for the level-1 mesh draw.
    static const char* const level1MeshDefinition;
    // Prepended to the drawing files for the adaptive draw (ADAPTIVE in bft_draw.vert).
    static const char* const adaptiveDefinition;

    // The pattern as drawn: `copies` copies of it, so that one instance draws
    // that many patches. Vertex r of copy k is (feature, index, k) as three
    // floats (SurfaceLayout::patternFeatures); the strip runs over all copies
    // and its first copyStripLength indices are copy 0 alone.
    struct PatternBatch {
        std::unique_ptr<BufferObject> vertices;  // GL_ARRAY_BUFFER
        std::unique_ptr<BufferObject> strip;     // GL_ELEMENT_ARRAY_BUFFER, GL_UNSIGNED_INT
        int copies = 0;
        int copyVertexCount = 0;
        int copyStripLength = 0;
    };
    struct SharedLevel {
        int maxValence = 0;
        std::unique_ptr<BufferTexture> table;       // repacked table and flat block, RGBA32F
        PatternBatch batch;
        std::unique_ptr<BufferTexture> insideRows;  // R32UI, SurfaceLayout::insideRows (at least one entry)
    };
    // The programs of the evaluated route.
    struct Programs {
        ProgramObject* evaluation = nullptr;        // corner and edge vertices, by their jobs
        ProgramObject* insideEvaluation = nullptr;  // the inside vertices, rowsPerInvocation per invocation
        ProgramObject* drawing = nullptr;
        // The drawing files built with the side fetch (InstancedSurface::
        // sideNormalsDefinition), for surfaces with a side surface only: the
        // fetch left out keeps the draw of every other surface as fast as
        // before. Null where it does not build.
        ProgramObject* sidedDrawing = nullptr;
        ProgramObject* bounds = nullptr;  // the patches' bounds, after the evaluation
        ProgramObject* cull = nullptr;    // the patches kept, before the draw
        ProgramObject* level1Surface = nullptr;  // the level-0 surface from the level-1 vertices
        // The drawing files built to draw a level-0 surface as the level-1
        // mesh (Level1Mesh); null where it does not build.
        ProgramObject* level1MeshDrawing = nullptr;
        // The adaptive draw (a level per patch): its cull pass and its
        // drawing programs, without and with the side fetch; built apart, so
        // that the uniform draw's programs stay as they are. Null where they
        // do not build (the views then draw every patch at the cap level).
        ProgramObject* adaptiveCull = nullptr;
        ProgramObject* adaptiveDrawing = nullptr;
        ProgramObject* sidedAdaptiveDrawing = nullptr;
        // Marks what can show before an evaluation (VisibleFeatures); null
        // where it does not build (every evaluation then takes every vertex).
        ProgramObject* visible = nullptr;
    };

    // The process-wide resources, made on the first request.
    static SurfaceResources* instance();

    // Builds the levels the BFT pool has tables for; the programs are built
    // when first asked for.
    SurfaceResources();
    ~SurfaceResources();
    SurfaceResources(const SurfaceResources&) = delete;
    SurfaceResources& operator=(const SurfaceResources&) = delete;

    // The level's shared data; null when the pool has no table for it or a
    // buffer could not be made.
    const SharedLevel* level(int level) const;
    // The level's limit table (BasisFunctionGeneratorTriangle::
    // computeLimitTable for the pool table's maximum valence, repacked with
    // three rows per pattern vertex), computed and uploaded on the first
    // request; null when the level has no table or the upload fails.
    const BufferTexture* limitTable(int level);
    // Seconds the last limit table took to compute, repack and upload.
    double getLimitTableSeconds() const { return limitTableSeconds; }
    // The programs, built anew first when the shader pool has loaded again
    // since; null where the driver runs no compute shaders or a program
    // does not link.
    const Programs* programs();
    // Changes whenever the programs are built.
    int getProgramGeneration() const { return programGeneration; }
    // The drawing files built with the side fetch and the corner normals
    // (CornerNormals::cornerNormalsDefinition), for surfaces with corners
    // for good only: built at the first request after the programs, so that
    // a process that draws no such surface never compiles it. Null where
    // the programs are null or it does not build. adaptive: the adaptive
    // draw's (ADAPTIVE defined too), null also where the adaptive draw's
    // programs are.
    ProgramObject* corneredDrawing(bool adaptive = false);

    // Copies per instance at a level: enough that an instance holds about
    // trianglesPerInstance triangles (llvmpipe pays a fixed cost per instance,
    // which at level 0 would otherwise exceed the cost of its one triangle).
    static int copiesPerInstance(int level);
    static constexpr int trianglesPerInstance = 256;
    // Bytes of everything held for the level (for memory figures).
    size_t levelBytes(int level) const;

private:
    struct Shaders;
    bool buildPrograms();
    void buildAdaptivePrograms(const ShaderPrelude& prelude, bool sided);
    void buildVisibleProgram(const ShaderPrelude& prelude);
    static std::unique_ptr<SharedLevel> buildLevel(int level);

    int poolLoadCount = -1;
    int programGeneration = 0;
    bool programsBuilt = false;
    bool corneredTried[2] = {false, false};  // uniform, adaptive: since the programs were last built
    std::unique_ptr<Shaders> shaders;
    Programs built;
    std::unique_ptr<SharedLevel> levels[levelCount];
    std::unique_ptr<BufferTexture> limitTables[levelCount];
    double limitTableSeconds = 0.0;
};
