/*
 * Owns the GL objects that surfaces share: three programs and, for each level, the weight table,
 * the pattern's vertices and strip, and the inside rows. The program getters go through
 * evaluationAvailable() to refreshPrograms(), which may replace the programs after a reload of the
 * shader pool, so callers must fetch the pointers again instead of keeping them. The level
 * getters, levelBytes() apart, go through sharedTable(), which runs buildLevel() at most once for
 * each level; a null table stands for a failed build. What is handed out stays owned here.
 */
#include "models/SurfaceResources.h"
#include "models/ModelResources.h"
#include "bft/BFTPool.h"
#include "bft/BasisFunctionTable.h"
#include "bft/PatchEvaluation.h"
#include "bft/TrianglePatternGeometry.h"
#include "gpu/BufferObject.h"
#include "gpu/BufferTexture.h"
#include "gpu/ComputeShader.h"
#include "gpu/DataAsTexture.h"
#include "gpu/FragmentShader.h"
#include "gpu/ProgramObject.h"
#include "gpu/VertexShader.h"
#include "models/ShaderDefinitions.h"
#include "models/ShaderPool.h"
#include "prep/SurfaceLayout.h"

#include <GL/glew.h>

#include <vector>

// These paths spell out the folder that ShaderDefinitions::shaderRoot names, so moving the folder
// means changing both.
const char* const SurfaceResources::evaluationFile = "content/shader/bft_evaluate/bft_evaluate.comp";
const char* const SurfaceResources::insideEvaluationFile = "content/shader/bft_evaluate/bft_evaluate_inside.comp";
const char* const SurfaceResources::drawVertexFile = "content/shader/bft_draw/bft_draw.vert";
const char* const SurfaceResources::drawFragmentFile = "content/shader/bft_draw/bft_draw.frag";

SurfaceResources* SurfaceResources::instance()
{
    static SurfaceResources resources;
    return &resources;
}

SurfaceResources::SurfaceResources() = default;

SurfaceResources::~SurfaceResources()
{
    releasePrograms();
    for (Level& level : levels) {
        delete level.features;
        delete level.strip;
        delete level.insideRows;
        delete level.table;
    }
}

void SurfaceResources::releasePrograms()
{
    // Each program is deleted before the shaders attached to it. Deleting null does nothing, so
    // this also clears a build that stopped halfway.
    delete evaluation;
    delete evaluationShader;
    delete insideEvaluation;
    delete insideShader;
    delete drawing;
    delete drawVertex;
    delete drawFragment;
    // Null is what evaluationAvailable() tests, and it lets this method run again without deleting
    // twice.
    evaluation = nullptr;
    evaluationShader = nullptr;
    insideEvaluation = nullptr;
    insideShader = nullptr;
    drawing = nullptr;
    drawVertex = nullptr;
    drawFragment = nullptr;
}

// Builds both programs once, and again whenever the shader pool has loaded
// anew (F9), so that edited files take effect together with the catalogue's.
void SurfaceResources::refreshPrograms()
{
    ShaderPool* pool = ShaderPool::getInstance();
    // Without a pool the count is taken as 0, and the programs here are still built.
    const int loadCount = pool ? pool->getLoadCount() : 0;
    if (programsBuilt && loadCount == poolLoadCount)
        return;
    // Noted before the build, so a failed build is not repeated at each call but waits for the
    // next change of the pool's count.
    poolLoadCount = loadCount;
    programsBuilt = true;
    ++programGeneration;
    // The old programs go first: if an edited file then fails to build, there are no programs
    // until a later reload succeeds.
    releasePrograms();
    if (!computeShadersSupported())
        return;
    if (!buildPrograms())
        releasePrograms();
}

bool SurfaceResources::buildPrograms()
{
    ShaderDefinitions::install();
    // Each object goes straight into its member, so that after a false return releasePrograms()
    // can delete whatever was made.
    evaluationShader = new ComputeShader();
    insideShader = new ComputeShader();
    drawVertex = new VertexShader();
    drawFragment = new FragmentShader();
    if (!evaluationShader->loadFromFile(evaluationFile) || !insideShader->loadFromFile(insideEvaluationFile)
        || !drawVertex->loadFromFile(drawVertexFile) || !drawFragment->loadFromFile(drawFragmentFile))
        return false;
    evaluation = new ProgramObject();
    evaluation->attach(evaluationShader);
    insideEvaluation = new ProgramObject();
    insideEvaluation->attach(insideShader);
    drawing = new ProgramObject();
    drawing->attach(drawVertex);
    drawing->attach(drawFragment);
    // All three must link; one failure makes the caller drop the whole set.
    return evaluation->link() && insideEvaluation->link() && drawing->link();
}

bool SurfaceResources::evaluationAvailable()
{
    refreshPrograms();
    // The programs count as available only together, so each getter returns null if one of the
    // three is missing.
    return evaluation != nullptr && insideEvaluation != nullptr && drawing != nullptr;
}

ProgramObject* SurfaceResources::evaluationProgram()
{
    return evaluationAvailable() ? evaluation : nullptr;
}

ProgramObject* SurfaceResources::insideEvaluationProgram()
{
    return evaluationAvailable() ? insideEvaluation : nullptr;
}

ProgramObject* SurfaceResources::drawingProgram()
{
    return evaluationAvailable() ? drawing : nullptr;
}

// The table texture read back (its texels hold the table's values in order)
// and repacked with padded rows.
bool SurfaceResources::buildLevel(int level)
{
    Level& held = levels[level];
    // Set before the work starts, so a level that fails is not tried again.
    held.built = true;
    BFTPool* pool = BFTPool::instance();
    BasisFunctionTable* table = pool ? pool->getTable(level) : nullptr;
    if (!table || !table->texture)
        return false;
    const DataAsTexture* texture = table->texture;
    // Four floats for each RGBA texel; rows are therefore multiples of 16 bytes, and the pack
    // alignment adds no padding.
    std::vector<float> values(size_t(texture->getWidth()) * size_t(texture->getHeight()) * 4, 0.0f);
    GLint previous = 0;
    // The binding saved is that of the rectangle target, so the table's texture must have this
    // target for the later bind to restore it.
    glGetIntegerv(GL_TEXTURE_BINDING_RECTANGLE, &previous);
    glBindTexture(texture->getTarget(), texture->getId());
    glGetTexImage(texture->getTarget(), 0, GL_RGBA, GL_FLOAT, values.data());
    glBindTexture(texture->getTarget(), GLuint(previous));
    held.values = PatchEvaluation::repackSharedTable(values, table->maxValence, level);
    held.maxValence = table->maxValence;
    held.table = new BufferTexture();
    if (!held.table->create(GL_RGBA32F, held.values.size() * sizeof(float), held.values.data()))
        return false;

    const std::vector<int> features = SurfaceLayout::patternFeatures(level);
    const TrianglePatternGeometry geometry(level);
    const int copies = copiesPerInstance(level);
    // The features come as two numbers for each vertex.
    const int count = int(features.size() / 2);
    std::vector<float> featureVertices;
    featureVertices.reserve(size_t(copies) * size_t(count) * 3);
    // Writes the pattern once for each copy, with the copy number as third component. With count
    // 15, vertex 3 of copy 1 is entry 1 * 15 + 3 = 18.
    for (int k = 0; k < copies; ++k) {
        for (int v = 0; v < count; ++v)
            featureVertices.insert(featureVertices.end(),
                                   {float(features[2 * v]), float(features[2 * v + 1]), float(k)});
    }
    const std::vector<uint32_t> strip = geometry.stripOfCopies(copies);
    held.copies = copies;
    held.copyVertexCount = count;
    // The length of one copy's strip, taken from the single pattern and not from the joined strip.
    held.copyStripLength = int(geometry.indices.size());
    // The count passed is in vertices, not floats; levelBytes() relies on this when it multiplies
    // by three floats.
    held.features = createBuffer(GL_ARRAY_BUFFER, copies * count, featureVertices.size() * sizeof(float),
                                 featureVertices.data(), GL_FLOAT);
    held.strip = createBuffer(GL_ELEMENT_ARRAY_BUFFER, int(strip.size()), strip.size() * sizeof(uint32_t),
                              strip.data(), GL_UNSIGNED_INT);
    if (!held.features || !held.strip)
        return false;
    // At least one entry, so that the buffer texture exists at levels 0 and 1.
    std::vector<uint32_t> rows = SurfaceLayout::insideRows(level);
    // Added at every level, so the buffer is one entry longer than the rows and its length cannot
    // serve as their count.
    rows.push_back(0);
    held.insideRows = new BufferTexture();
    return held.insideRows->create(GL_R32UI, rows.size() * sizeof(uint32_t), rows.data());
}

const BufferTexture* SurfaceResources::sharedTable(int level, int& maxValence)
{
    if (level < 0 || level >= levelCount)
        return nullptr;
    if (!levels[level].built && !buildLevel(level)) {
        // A build can fail after the table was made, so it is removed here and null then marks the
        // level as failed. Other buffers already made stay until the destructor.
        delete levels[level].table;
        levels[level].table = nullptr;
    }
    // Written even when the table is null, but left untouched for a level out of range.
    maxValence = levels[level].maxValence;
    return levels[level].table;
}

const std::vector<float>& SurfaceResources::sharedTableValues(int level)
{
    // Static, so that the returned reference stays valid after the call.
    static const std::vector<float> none;
    if (level < 0 || level >= levelCount)
        return none;
    int maxValence = 0;
    // Called only to get the level built; its result is not used.
    sharedTable(level, maxValence);
    return levels[level].values;
}

const BufferTexture* SurfaceResources::insideRows(int level)
{
    int maxValence = 0;
    // A table that is not null means buildLevel() ran to its end, so the inside rows exist too.
    return sharedTable(level, maxValence) ? levels[level].insideRows : nullptr;
}

bool SurfaceResources::patternBatch(int level, PatternBatch& batch)
{
    int maxValence = 0;
    if (!sharedTable(level, maxValence))
        return false;
    const Level& held = levels[level];
    if (!held.features || !held.strip)
        return false;
    // Filled only on success; after a false return the batch is as the caller passed it.
    batch.vertices = held.features;
    batch.strip = held.strip;
    batch.copies = held.copies;
    batch.copyVertexCount = held.copyVertexCount;
    batch.copyStripLength = held.copyStripLength;
    return true;
}

int SurfaceResources::copiesPerInstance(int level)
{
    // A patch has 4 to the power of level triangles. Level 3 gives 1 << 6 = 64, hence
    // trianglesPerInstance / 64 copies, rounded down, or a single copy once 64 reaches
    // trianglesPerInstance. The level is not checked here; the shift fits an int up to level 15.
    const int trianglesPerPatch = 1 << (2 * level);
    return trianglesPerPatch >= trianglesPerInstance ? 1 : trianglesPerInstance / trianglesPerPatch;
}

size_t SurfaceResources::levelBytes(int level) const
{
    if (level < 0 || level >= levelCount)
        return 0;
    // Reads what is there without building, so a level nobody has asked for yet counts as 0. The
    // values kept in main memory are not included.
    const Level& held = levels[level];
    size_t bytes = 0;
    if (held.table)
        bytes += held.table->getBytes();
    if (held.features)
        bytes += size_t(held.features->getCount()) * 3 * sizeof(float);
    if (held.strip)
        bytes += size_t(held.strip->getCount()) * sizeof(uint32_t);
    if (held.insideRows)
        bytes += held.insideRows->getBytes();
    return bytes;
}
