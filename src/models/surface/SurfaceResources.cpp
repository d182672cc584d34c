/*
 * Holds what the surfaces of different models share on the GPU: weight tables, pattern batches and
 * linked programs. The constructor builds the tables and batches of the levels at once, while
 * limit tables are made at first request. Programs are also built on request and replaced as a set
 * when the shader pool's load count changes, so a program pointer is valid only until then; the
 * cornered variants go through programs() as well to notice such a change. A level or an optional
 * program that could not be made is null, and callers must test for it.
 */
#include "models/surface/SurfaceResources.h"

#include "models/ModelResources.h"
#include "models/ShaderDefinitions.h"
#include "models/ShaderPool.h"
#include "models/surface/CornerNormals.h"
#include "models/surface/InstancedSurface.h"
#include "bft/BFTPool.h"
#include "bft/BasisFunctionGeneratorTriangle.h"
#include "bft/BasisFunctionTable.h"
#include "bft/PatchEvaluation.h"
#include "bft/TrianglePatternGeometry.h"
#include "gpu/BufferObject.h"
#include "gpu/BufferTexture.h"
#include "gpu/ComputeShader.h"
#include "gpu/FragmentShader.h"
#include "gpu/ProgramObject.h"
#include "gpu/VertexShader.h"
#include "prep/SurfaceLayout.h"

#include <GL/glew.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

const char* const SurfaceResources::evaluationFile = "bft_evaluate/bft_evaluate.comp";
const char* const SurfaceResources::insideEvaluationFile = "bft_evaluate/bft_evaluate_inside.comp";
const char* const SurfaceResources::drawVertexFile = "bft_draw/bft_draw.vert";
const char* const SurfaceResources::drawFragmentFile = "bft_draw/bft_draw.frag";
const char* const SurfaceResources::boundsFile = "bft_cull/bft_bounds.comp";
const char* const SurfaceResources::cullFile = "bft_cull/bft_cull.comp";
const char* const SurfaceResources::level1SurfaceFile = "bft_evaluate/bft_level1_surface.comp";
const char* const SurfaceResources::level1MeshDefinition = "#define LEVEL1_MESH 1\n";
const char* const SurfaceResources::adaptiveCullFile = "bft_cull/bft_cull_adaptive.comp";
const char* const SurfaceResources::visibleFile = "bft_cull/bft_visible.comp";
const char* const SurfaceResources::adaptiveDefinition = "#define ADAPTIVE 1\n";

// The compiled shaders and linked programs of the evaluated route.
struct SurfaceResources::Shaders {
    // The shaders are declared before the programs that attach them. Members are destroyed in
    // reverse order, so the programs go first.
    ComputeShader evaluationShader;
    ComputeShader insideShader;
    VertexShader drawVertex;
    VertexShader sidedDrawVertex;
    VertexShader meshDrawVertex;
    // Index 0 is for the uniform draw and 1 for the adaptive one, as in corneredDrawing,
    // corneredBuilt and corneredTried.
    VertexShader corneredDrawVertex[2];
    // Shared by the drawing programs, whose variants differ only in the definitions given to the
    // vertex shader.
    FragmentShader drawFragment;
    ComputeShader boundsShader;
    ComputeShader cullShader;
    ComputeShader level1SurfaceShader;
    ComputeShader adaptiveCullShader;
    VertexShader adaptiveDrawVertex;
    VertexShader sidedAdaptiveDrawVertex;
    ComputeShader visibleShader;
    ProgramObject evaluation;
    ProgramObject insideEvaluation;
    ProgramObject drawing;
    ProgramObject sidedDrawing;
    ProgramObject meshDrawing;
    ProgramObject corneredDrawing[2];
    bool corneredBuilt[2] = {false, false};
    ProgramObject bounds;
    ProgramObject cull;
    ProgramObject level1Surface;
    ProgramObject adaptiveCull;
    ProgramObject adaptiveDrawing;
    ProgramObject sidedAdaptiveDrawing;
    ProgramObject visible;
};

SurfaceResources* SurfaceResources::instance()
{
    // Constructed at the first call, and the constructor creates GL buffers, so that call needs a
    // current GL context.
    static SurfaceResources resources;
    return &resources;
}

SurfaceResources::SurfaceResources()
{
    // A level that fails stays null without stopping the others.
    for (int level = 0; level < levelCount; ++level)
        levels[level] = buildLevel(level);
}

SurfaceResources::~SurfaceResources() = default;

// The pool's table, repacked with padded rows; the pattern batch; the inside rows.
std::unique_ptr<SurfaceResources::SharedLevel> SurfaceResources::buildLevel(int level)
{
    BFTPool* pool = BFTPool::instance();
    BasisFunctionTable* table = pool ? pool->getTable(level) : nullptr;
    if (!table || table->values.empty())
        return nullptr;
    std::unique_ptr<SharedLevel> held(new SharedLevel());
    const std::vector<float> values = PatchEvaluation::repackSharedTable(table->values, table->maxValence, level);
    // Kept for limitTable, which generates its rows with the same highest valence.
    held->maxValence = table->maxValence;
    held->table.reset(new BufferTexture());
    if (!held->table->create(GL_RGBA32F, values.size() * sizeof(float), values.data()))
        return nullptr;

    // Two ints per pattern vertex, hence the halving for count below.
    const std::vector<int> features = SurfaceLayout::patternFeatures(level);
    const TrianglePatternGeometry geometry(level);
    const int copies = copiesPerInstance(level);
    const int count = int(features.size() / 2);
    std::vector<float> featureVertices;
    featureVertices.reserve(size_t(copies) * size_t(count) * 3);
    // Each copy repeats the pattern's vertices with its own number as the third float. With 2
    // copies of 3 vertices this gives 6 vertices and 18 floats, and vertex 3 is the first of copy
    // 1.
    for (int k = 0; k < copies; ++k) {
        for (int v = 0; v < count; ++v)
            featureVertices.insert(featureVertices.end(),
                                   {float(features[2 * v]), float(features[2 * v + 1]), float(k)});
    }
    const std::vector<uint32_t> strip = geometry.stripOfCopies(copies);
    PatternBatch& batch = held->batch;
    batch.copies = copies;
    batch.copyVertexCount = count;
    // The strip length of one copy alone; the strip buffer holds that of all the copies together.
    batch.copyStripLength = int(geometry.indices.size());
    batch.vertices.reset(createBuffer(GL_ARRAY_BUFFER, copies * count, featureVertices.size() * sizeof(float),
                                      featureVertices.data(), GL_FLOAT));
    batch.strip.reset(createBuffer(GL_ELEMENT_ARRAY_BUFFER, int(strip.size()), strip.size() * sizeof(uint32_t),
                                   strip.data(), GL_UNSIGNED_INT));
    // Returning null drops held and with it the table already made, so a level that is stored is
    // complete. levelBytes relies on this when it dereferences the buffers.
    if (!batch.vertices || !batch.strip)
        return nullptr;
    // At least one entry, so that the buffer texture exists at levels 0 and 1.
    std::vector<uint32_t> rows = SurfaceLayout::insideRows(level);
    rows.push_back(0);
    held->insideRows.reset(new BufferTexture());
    if (!held->insideRows->create(GL_R32UI, rows.size() * sizeof(uint32_t), rows.data()))
        return nullptr;
    return held;
}

const SurfaceResources::SharedLevel* SurfaceResources::level(int level) const
{
    // The range test comes before the lookup, so an index outside the levels gives null, like a
    // level that failed to build. limitTable and levelBytes depend on this before they index
    // limitTables.
    return level >= 0 && level < levelCount ? levels[level].get() : nullptr;
}

const BufferTexture* SurfaceResources::limitTable(int level)
{
    const SharedLevel* shared = this->level(level);
    if (!shared)
        return nullptr;
    // A reference into the cache, so filling it below keeps the table for later calls.
    std::unique_ptr<BufferTexture>& held = limitTables[level];
    if (held)
        return held.get();
    const auto start = std::chrono::steady_clock::now();
    unsigned count = 0;
    BasisFunctionGeneratorTriangle generator;
    std::unique_ptr<float[]> table(generator.computeLimitTable(shared->maxValence, level, count));
    if (!table)
        return nullptr;
    const std::vector<float> rows(table.get(), table.get() + count);
    // The last argument gives the number of rows per pattern vertex of the limit table; buildLevel
    // leaves it at its default for the shared table.
    const std::vector<float> values =
        PatchEvaluation::repackSharedTable(rows, shared->maxValence, level, GpuLayout::limitRowsPerVertex);
    held.reset(new BufferTexture());
    if (!held->create(GL_RGBA32F, values.size() * sizeof(float), values.data())) {
        std::printf("Failed to create the limit table of level %d!\n", level);
        // A table that could not be created must not stay cached, or later calls would return it.
        // With the entry empty again, the next call makes a new attempt.
        held.reset();
        return nullptr;
    }
    // Covers generating, repacking and uploading the table built last; returning a cached one
    // leaves it as it was.
    limitTableSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return held.get();
}

// Built once, and again whenever the shader pool has loaded anew (F9), so
// that edited files take effect together with the catalogue's.
const SurfaceResources::Programs* SurfaceResources::programs()
{
    ShaderPool* pool = ShaderPool::getInstance();
    const int loadCount = pool ? pool->getLoadCount() : 0;
    // programsBuilt records the attempt, not its success, so a failed build is not repeated on
    // each call but only after the pool has loaded again.
    if (!programsBuilt || loadCount != poolLoadCount) {
        poolLoadCount = loadCount;
        programsBuilt = true;
        // Goes up with each rebuild, which ends the life of the programs handed out before.
        ++programGeneration;
        // The pointers in built lead into shaders, so both are cleared together. The cornered
        // variants lived there too and have to be tried again.
        shaders.reset();
        built = Programs();
        corneredTried[0] = corneredTried[1] = false;
        // Without compute shaders nothing is built, not even the drawing programs, and the result
        // is null.
        if (computeShadersSupported() && !buildPrograms())
            shaders.reset();
    }
    return shaders ? &built : nullptr;
}

bool SurfaceResources::buildPrograms()
{
    shaders.reset(new Shaders());
    Shaders& s = *shaders;
    const ShaderPrelude prelude = ShaderDefinitions::prelude();
    ShaderPrelude sidedPrelude = prelude;
    sidedPrelude.definitions += InstancedSurface::sideNormalsDefinition;
    const auto load = [](ShaderObject& shader, const char* file, const ShaderPrelude& definitions) {
        return shader.loadFromFile(ShaderDefinitions::shaderFile(file).c_str(), definitions);
    };
    // These files are required: if one does not load, or its program does not link below, the
    // whole set is given up.
    if (!load(s.evaluationShader, evaluationFile, prelude) || !load(s.insideShader, insideEvaluationFile, prelude)
        || !load(s.drawVertex, drawVertexFile, prelude) || !load(s.drawFragment, drawFragmentFile, prelude)
        || !load(s.boundsShader, boundsFile, prelude) || !load(s.cullShader, cullFile, prelude)
        || !load(s.level1SurfaceShader, level1SurfaceFile, prelude))
        return false;
    s.evaluation.attach(&s.evaluationShader);
    s.insideEvaluation.attach(&s.insideShader);
    s.drawing.attach(&s.drawVertex);
    s.drawing.attach(&s.drawFragment);
    s.bounds.attach(&s.boundsShader);
    s.cull.attach(&s.cullShader);
    s.level1Surface.attach(&s.level1SurfaceShader);
    if (!s.evaluation.link() || !s.insideEvaluation.link() || !s.drawing.link() || !s.bounds.link()
        || !s.cull.link() || !s.level1Surface.link())
        return false;
    // Where the side fetch does not build, surfaces with sides draw their
    // own normals with the plain drawing program.
    bool sided = load(s.sidedDrawVertex, drawVertexFile, sidedPrelude);
    if (sided) {
        s.sidedDrawing.attach(&s.sidedDrawVertex);
        s.sidedDrawing.attach(&s.drawFragment);
        // False when either loading or linking failed. That leaves the pointer in built null and
        // also keeps buildAdaptivePrograms from trying the sided adaptive variant.
        sided = s.sidedDrawing.link();
    }
    // Where the mesh draw does not build, level-0 surfaces draw through the
    // pattern.
    ShaderPrelude meshPrelude = prelude;
    meshPrelude.definitions += level1MeshDefinition;
    bool mesh = load(s.meshDrawVertex, drawVertexFile, meshPrelude);
    if (mesh) {
        s.meshDrawing.attach(&s.meshDrawVertex);
        s.meshDrawing.attach(&s.drawFragment);
        mesh = s.meshDrawing.link();
    }
    // Assigned once the required programs have linked, and before the two calls below: they fill
    // further pointers of built, which a later assignment would overwrite.
    built = Programs{&s.evaluation, &s.insideEvaluation, &s.drawing, sided ? &s.sidedDrawing : nullptr,
                     &s.bounds,     &s.cull,             &s.level1Surface, mesh ? &s.meshDrawing : nullptr};
    buildAdaptivePrograms(prelude, sided);
    buildVisibleProgram(prelude);
    return true;
}

void SurfaceResources::buildVisibleProgram(const ShaderPrelude& prelude)
{
    Shaders& s = *shaders;
    // A failure here leaves built.visible null and the other programs usable.
    if (!s.visibleShader.loadFromFile(ShaderDefinitions::shaderFile(visibleFile).c_str(), prelude))
        return;
    s.visible.attach(&s.visibleShader);
    if (s.visible.link())
        built.visible = &s.visible;
}

// The adaptive draw's programs, all or none; the uniform draw does not need them.
void SurfaceResources::buildAdaptivePrograms(const ShaderPrelude& prelude, bool sided)
{
    Shaders& s = *shaders;
    ShaderPrelude adaptive = prelude;
    adaptive.definitions += adaptiveDefinition;
    // Copied from the adaptive prelude, so that the sided variant carries both definitions.
    ShaderPrelude sidedAdaptive = adaptive;
    sidedAdaptive.definitions += InstancedSurface::sideNormalsDefinition;
    const auto load = [](ShaderObject& shader, const char* file, const ShaderPrelude& definitions) {
        return shader.loadFromFile(ShaderDefinitions::shaderFile(file).c_str(), definitions);
    };
    if (!load(s.adaptiveCullShader, adaptiveCullFile, prelude)
        || !load(s.adaptiveDrawVertex, drawVertexFile, adaptive))
        return;
    s.adaptiveCull.attach(&s.adaptiveCullShader);
    s.adaptiveDrawing.attach(&s.adaptiveDrawVertex);
    s.adaptiveDrawing.attach(&s.drawFragment);
    if (!s.adaptiveCull.link() || !s.adaptiveDrawing.link())
        return;
    // Published only after both have linked, so a caller that finds one of the two also finds the
    // other.
    built.adaptiveCull = &s.adaptiveCull;
    built.adaptiveDrawing = &s.adaptiveDrawing;
    // Optional on its own: when it fails, the adaptive pair above stays in use and only this
    // pointer is null.
    if (sided && load(s.sidedAdaptiveDrawVertex, drawVertexFile, sidedAdaptive)) {
        s.sidedAdaptiveDrawing.attach(&s.sidedAdaptiveDrawVertex);
        s.sidedAdaptiveDrawing.attach(&s.drawFragment);
        if (s.sidedAdaptiveDrawing.link())
            built.sidedAdaptiveDrawing = &s.sidedAdaptiveDrawing;
    }
}

ProgramObject* SurfaceResources::corneredDrawing(bool adaptive)
{
    // programs() may replace shaders and clear corneredTried, so it has to run before the
    // reference below is taken.
    if (!programs() || (adaptive && !built.adaptiveDrawing))
        return nullptr;
    Shaders& s = *shaders;
    const int k = adaptive ? 1 : 0;
    if (!corneredTried[k]) {
        // Set before the attempt, so that a failure is remembered and not compiled again at each
        // draw; programs() clears it when it rebuilds the set.
        corneredTried[k] = true;
        ShaderPrelude prelude = ShaderDefinitions::prelude();
        if (adaptive)
            prelude.definitions += adaptiveDefinition;
        prelude.definitions += InstancedSurface::sideNormalsDefinition;
        prelude.definitions += CornerNormals::cornerNormalsDefinition;
        const std::string file = ShaderDefinitions::shaderFile(drawVertexFile);
        s.corneredBuilt[k] = s.corneredDrawVertex[k].loadFromFile(file.c_str(), prelude);
        if (s.corneredBuilt[k]) {
            s.corneredDrawing[k].attach(&s.corneredDrawVertex[k]);
            s.corneredDrawing[k].attach(&s.drawFragment);
            s.corneredBuilt[k] = s.corneredDrawing[k].link();
        }
    }
    return s.corneredBuilt[k] ? &s.corneredDrawing[k] : nullptr;
}

int SurfaceResources::copiesPerInstance(int level)
{
    // Four times as many triangles with each level: 1 at level 0, 4 at level 1 and 1 << 4 = 16 at
    // level 2.
    const int trianglesPerPatch = 1 << (2 * level);
    // Small patches are grouped to fill an instance, rounding down so that the group stays within
    // trianglesPerInstance. If that were 64, level 2 would give 64 / 16 = 4 copies. A patch that
    // reaches the number by itself is a single copy, which also keeps the division from giving 0.
    return trianglesPerPatch >= trianglesPerInstance ? 1 : trianglesPerInstance / trianglesPerPatch;
}

size_t SurfaceResources::levelBytes(int level) const
{
    const SharedLevel* held = this->level(level);
    if (!held)
        return 0;
    // A limit table counts only once it has been made; asking for the size does not make it.
    const size_t limitBytes = limitTables[level] ? limitTables[level]->getBytes() : 0;
    // Three floats, 12 bytes, per vertex over all the copies and 4 bytes per strip index, as
    // uploaded in buildLevel. A change of either format there has to be repeated here.
    return limitBytes + held->table->getBytes() + size_t(held->batch.vertices->getCount()) * 3 * sizeof(float)
        + size_t(held->batch.strip->getCount()) * sizeof(uint32_t) + held->insideRows->getBytes();
}
