/*
 * Draws every patch in one instanced call and lets the vertex program do the summing, so no
 * evaluated vertices are stored here. prepare must succeed for a level before draw, since it makes
 * the seam words and patch inputs that draw refuses to run without. Side normals, corner normals
 * and opened texture coordinates are optional: drawingProgram picks a program variant built for
 * them, and draw binds their inputs on units after the surface's own. Changing the sides drops the
 * textures derived from them, and the next prepare rebuilds these.
 */
#include "models/surface/InstancedSurface.h"

#include "models/surface/ControlPoints.h"
#include "models/surface/CornerNormals.h"
#include "models/ModelResources.h"
#include "models/surface/PatchInputs.h"
#include "models/ShaderDefinitions.h"
#include "models/ShaderPool.h"
#include "models/surface/SurfaceCapture.h"
#include "models/surface/SurfacePreparation.h"
#include "models/surface/UvSurface.h"
#include "bft/BFTPool.h"
#include "bft/TrianglePattern.h"
#include "framework/GLError.h"
#include "prep/GpuLayout.h"
#include "gpu/BufferObject.h"
#include "gpu/BufferTexture.h"
#include "gpu/DataAsTexture.h"
#include "gpu/FragmentShader.h"
#include "gpu/ProgramObject.h"
#include "gpu/VertexShader.h"

#include <GL/glew.h>

#include <algorithm>
#include <utility>
#include <vector>

const char* const InstancedSurface::sideNormalsDefinition = "#define SIDE_NORMALS 1\n";
const char* const InstancedSurface::openedTexCoordsDefinition = "#define OPENED_TEXCOORDS 1\n";

namespace {

// The drawing files built with the side sum (and perhaps the corner
// normals), the opened texture coordinate sum or both, once per process (as the catalogue's programs) and again after
// the shader pool reloads (F9); null when they do not build or with neither.
class VariantProgram {
public:
    static ProgramObject* instance(bool sides, bool openedTexCoords, bool corners)
    {
        // The three switches form a bit pattern less one: sides alone give 1 - 1 = 0, texture
        // coordinates alone 2 - 1 = 1, and all three 7 - 1 = 6. With none set the result is -1,
        // and the caller falls back to the catalogue's program.
        static VariantProgram held[7];
        // Corner normals are built in together with the side sum, so asking for them switches the
        // side sum on as well.
        sides = sides || corners;
        const int variant = (sides ? 1 : 0) + (openedTexCoords ? 2 : 0) + (corners ? 4 : 0) - 1;
        if (variant < 0)
            return nullptr;
        ShaderPool* pool = ShaderPool::getInstance();
        const int loadCount = pool ? pool->getLoadCount() : 0;
        if (loadCount != held[variant].builtAt) {
            // Noted before the build, so a variant that fails is not compiled again at each draw
            // but only after the pool's load count changes.
            held[variant].builtAt = loadCount;
            held[variant].build(sides, openedTexCoords, corners);
        }
        return held[variant].program.get();
    }

private:
    // The program goes before the shaders it was linked from.
    void build(bool sides, bool openedTexCoords, bool corners)
    {
        program.reset();
        vertex.reset(new VertexShader());
        fragment.reset(new FragmentShader());
        ShaderPrelude prelude = ShaderDefinitions::prelude();
        if (sides)
            prelude.definitions += InstancedSurface::sideNormalsDefinition;
        if (openedTexCoords)
            prelude.definitions += InstancedSurface::openedTexCoordsDefinition;
        if (corners)
            prelude.definitions += CornerNormals::cornerNormalsDefinition;
        const std::string vertexFile = ShaderDefinitions::shaderFile(SurfaceCapture::defaultVertexFile);
        const std::string fragmentFile = ShaderDefinitions::shaderFile(SurfaceCapture::defaultFragmentFile);
        // Returning here leaves the program null, which drawingProgram takes as the sign to use
        // the catalogue's program.
        if (!vertex->loadFromFile(vertexFile.c_str(), prelude)
            || !fragment->loadFromFile(fragmentFile.c_str(), prelude))
            return;
        // Linked in a local first, so that the held program is either null or fully linked.
        std::unique_ptr<ProgramObject> linked(new ProgramObject());
        linked->attach(vertex.get());
        linked->attach(fragment.get());
        if (linked->link())
            program = std::move(linked);
    }

    int builtAt = -1;
    std::unique_ptr<VertexShader> vertex;
    std::unique_ptr<FragmentShader> fragment;
    // Declared after the shaders because members are destroyed in reverse order: the program goes
    // first here too.
    std::unique_ptr<ProgramObject> program;
};

// Unsigned words, four per texel, in a zero-filled square RGBA32UI texture;
// null for no words or when no square holds them.
std::unique_ptr<DataAsTexture> createWordTexture(const std::vector<uint32_t>& words)
{
    const int side = words.empty() ? 0 : powerOfTwoSide(words.size(), true);
    if (side == 0)
        return nullptr;
    // The texture is filled whole, so the tail past the words must exist and is zero. A side of 2
    // has 2 * 2 * 4 = 16 words, so 10 words would leave six zeros. The casts keep the product out
    // of int range limits.
    std::vector<uint32_t> texels(size_t(side) * size_t(side) * 4, 0u);
    std::copy(words.begin(), words.end(), texels.begin());
    std::unique_ptr<DataAsTexture> texture(new DataAsTexture());
    if (!texture->createUnsigned(GL_TEXTURE_2D, side, side, texels.data(), true))
        return nullptr;
    return texture;
}

// One instance of the pattern per patch: the strip, or with asPoints every
// pattern vertex as a point inside a transform feedback (which starts after
// the program is in use and ends before it is released).
void drawPatternInstances(const TrianglePattern& pattern, int instances, bool asPoints)
{
    glEnableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, pattern.vertexBuffer->getId());
    // With a vertex buffer bound, the null pointer means offset 0 in it: tightly packed triples of
    // floats.
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    if (asPoints) {
        // The feedback's primitive mode has to match the draw's, hence points in both calls. No
        // index buffer is involved, so each pattern vertex is captured once per instance, in
        // vertex order.
        glBeginTransformFeedback(GL_POINTS);
        drawArraysInstanced(GL_POINTS, 0, pattern.vertexCount, instances);
        glEndTransformFeedback();
    } else {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, pattern.indexBuffer->getId());
        drawElementsInstanced(GL_TRIANGLE_STRIP, pattern.indexBuffer->getCount(), pattern.indexBuffer->getType(),
                              instances);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

}  // namespace

// Only references are kept, so all three arguments must outlive this object. No GPU memory is
// taken until prepare.
InstancedSurface::InstancedSurface(const SurfacePreparation& preparation_, const ControlPoints& points_,
                                   PatchInputs& inputs_)
    : preparation(preparation_), points(points_), inputs(inputs_)
{
}

InstancedSurface::~InstancedSurface() = default;

// Where the variant does not build, the surface's own normals are drawn, and
// no texture coordinates for the corners and smooth rules.
ProgramObject* InstancedSurface::drawingProgram() const
{
    ProgramObject* variant = VariantProgram::instance(hasSides(), openedTexCoords, corners != nullptr);
    return variant ? variant : catalogueProgram(ShaderPool::slotBftViaGpu);
}

void InstancedSurface::setSides(Sides sides_)
{
    sides = std::move(sides_);
    // Both textures were made from the previous side surface. Until prepare makes them again,
    // bindSides finds them null and the draws use the surface's own normals.
    sideSeams.reset();
    sideTurns.reset();
}

bool InstancedSurface::hasSides() const
{
    // The draw uses one patch number for both surfaces, so their patch counts must agree and there
    // must be one turn per patch. A mismatch counts as having no side surface.
    return sides.preparation && sides.points && sides.inputs
           && sides.turns.size() == preparation.getPatches().size()
           && sides.preparation->getPatches().size() == preparation.getPatches().size();
}

// The side surface is made ready as far as it goes: where a part of it
// cannot be made, the draw takes the surface's own normals.
bool InstancedSurface::prepare(int level)
{
    if (preparation.getPatches().empty())
        return false;
    // The seam words do not depend on the level or the limit, so they are made once and kept until
    // release.
    if (!seams)
        seams = createWordTexture(preparation.getLayout().seamWords());
    if (hasSides()) {
        if (!sideSeams)
            sideSeams = createWordTexture(sides.preparation->getLayout().seamWords());
        if (!sideTurns) {
            sideTurns.reset(new BufferTexture());
            if (!sideTurns->create(GL_R8UI, sides.turns.size(), sides.turns.data()))
                sideTurns.reset();
        }
        // Called for its effect of making the level's inputs ahead of the draw. The result is not
        // needed, because bindSides asks again and checks it.
        sides.inputs->get(level, limit);
    }
    return seams && inputs.get(level, limit);
}

int InstancedSurface::bindSides(ProgramObject* program, int level, int firstUnit)
{
    const PatchInputs::Level* sideInputs = hasSides() ? sides.inputs->get(level, limit) : nullptr;
    const DataAsTexture* positions1 = sideInputs ? sides.points->getPositions1() : nullptr;
    const DataAsTexture* normals1 = sideInputs ? sides.points->getNormals1() : nullptr;
    // All or nothing: if one input is missing the side sum is switched off, so positions and
    // normals are never mixed from a partly bound set.
    const bool on = positions1 && normals1 && sideSeams && sideTurns;
    program->setUniform1i("bSideNormals", on ? 1 : 0);
    const char* samplers[6] = {"SideVerticesSampler", "SideNormalsSampler", "SideSeamSampler",
                               "SideRecordSampler",   "SideWeightSampler",  "SideTurnSampler"};
    if (!on) {
        // The turns are unsigned like the records, so both go to unit 3, while the float weights
        // go to unit 4. The first three stay on the matching 2D textures.
        const int sharedUnits[6] = {0, 1, 2, 3, 4, 3};
        for (int k = 0; k < 6; ++k)
            program->setUniform1i(samplers[k], sharedUnits[k]);
        // Zero tells draw that no extra units were taken and need clearing.
        return 0;
    }
    const DataAsTexture* textures[3] = {positions1, normals1, sideSeams.get()};
    for (int k = 0; k < 3; ++k) {
        glActiveTexture(GL_TEXTURE0 + firstUnit + k);
        textures[k]->bind();
    }
    sideInputs->records->bind(firstUnit + 3);
    sideInputs->weights->bind(firstUnit + 4);
    sideTurns->bind(firstUnit + 5);
    for (int k = 0; k < 6; ++k)
        program->setUniform1i(samplers[k], firstUnit + k);
    program->setUniform1i("SideVerticesSamplerSize", positions1->getHeight());
    program->setUniform1i("SideSeamSamplerSize", sideSeams->getHeight());
    return 6;
}

// Everything needed is checked before the program is put in use, so a false return means that
// nothing was drawn. The side surface and the corners are not part of that check, as the draw
// works without them.
bool InstancedSurface::draw(ProgramObject* program, int level, const SurfaceLook& look, bool asPoints)
{
    BFTPool* pool = BFTPool::instance();
    const DataAsTexture* positions1 = points.getPositions1();
    const DataAsTexture* normals1 = points.getNormals1();
    const PatchInputs::Level* patchInputs = inputs.get(level, limit);
    TrianglePattern* pattern = pool ? pool->getTrianglePattern(level) : nullptr;
    if (!program || !positions1 || !normals1 || !seams || !patchInputs || !pattern)
        return false;

    program->use();
    const DataAsTexture* textures[3] = {positions1, normals1, seams.get()};
    const char* textureSamplers[3] = {"VerticesSampler", "NormalsSampler", "SeamSampler"};
    for (int unit = 0; unit < 3; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        textures[unit]->bind();
        program->setUniform1i(textureSamplers[unit], unit);
    }
    patchInputs->records->bind(3);
    program->setUniform1i("RecordSampler", 3);
    patchInputs->weights->bind(4);
    program->setUniform1i("WeightSampler", 4);
    program->setUniform1i("VerticesSamplerSize", positions1->getHeight());
    program->setUniform1i("SeamSamplerSize", seams->getHeight());
    // Segments along a patch edge double with each level: level 3 gives 1 << 3 = 8.
    program->setUniform1i("iSegments", 1 << level);
    program->setUniform1i("bLimit", limit ? 1 : 0);
    program->setUniform1i("iLightingModel", look.lightingModel);
    program->setUniform1f("fSurfaceSmoothness", look.smoothness);
    program->setUniform1i("bDrawNormals", look.showNormals ? 1 : 0);
    // The side surface's units follow those the texture coordinates take.
    const int sideUnit = UvSurface::instancedLastUnit + 1;
    static_assert(UvSurface::instancedLastUnit + 1 + 6 <= GpuLayout::diffuseMapUnit,
                  "the side units reach the image's unit");
    const int sideUnits = bindSides(program, level, sideUnit);
    // Without sides only the surface's own units 0 to 4 are cleared below. With sides the range
    // runs up to the last side unit and so includes the texture coordinate units in between.
    const int units = sideUnits > 0 ? sideUnit + sideUnits : 5;
    // The corner records past the image's unit (unsigned and float buffers of the draw without them).
    const int cornerUnit = GpuLayout::diffuseMapUnit + 1;
    const int cornerUnits = CornerNormals::bind(corners, program, limit, cornerUnit, 3, 4);

    drawPatternInstances(*pattern, int(preparation.getPatches().size()), asPoints);
    program->unuse();
    // The corner units are cleared in a loop of their own because the image's unit lies between
    // them and the rest, and its binding is left alone.
    for (int unit = cornerUnit + cornerUnits - 1; unit >= cornerUnit; --unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_BUFFER, 0);
    }
    for (int unit = units - 1; unit >= 0; --unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_BUFFER, 0);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_TEXTURE_RECTANGLE);
    }
    glActiveTexture(GL_TEXTURE0);
    VELTRIA_CHECK_GL();
    return true;
}

bool InstancedSurface::setLimit(bool on)
{
    // Only the flag changes here. Patch inputs are looked up by level and limit together, so
    // prepare has to run again before the next draw.
    limit = on;
    return true;
}

void InstancedSurface::release()
{
    // The sides, corners and switches that were set stay in force, and prepare makes the textures
    // again from them. The patch inputs belong to the owner and are not touched.
    seams.reset();
    sideSeams.reset();
    sideTurns.reset();
}

size_t InstancedSurface::getBytes() const
{
    size_t bytes = 0;
    for (const DataAsTexture* words : {seams.get(), sideSeams.get()})
        if (words)
            bytes += size_t(words->getWidth()) * size_t(words->getHeight()) * 16;
    return bytes + (sideTurns ? sideTurns->getBytes() : 0);
}
