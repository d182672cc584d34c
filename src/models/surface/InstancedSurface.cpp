#include "models/surface/InstancedSurface.h"

#include "models/surface/ControlPoints.h"
#include "models/ModelResources.h"
#include "models/surface/PatchInputs.h"
#include "models/ShaderPool.h"
#include "models/surface/SurfacePreparation.h"
#include "bft/BFTPool.h"
#include "bft/TrianglePattern.h"
#include "framework/GLError.h"
#include "gpu/BufferObject.h"
#include "gpu/BufferTexture.h"
#include "gpu/DataAsTexture.h"
#include "gpu/ProgramObject.h"

#include <GL/glew.h>

#include <algorithm>
#include <vector>

namespace {

// Unsigned words, four per texel, in a zero-filled square RGBA32UI texture;
// null for no words or when no square holds them.
std::unique_ptr<DataAsTexture> createWordTexture(const std::vector<uint32_t>& words)
{
    const int side = words.empty() ? 0 : powerOfTwoSide(words.size(), true);
    if (side == 0)
        return nullptr;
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
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    if (asPoints) {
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

InstancedSurface::InstancedSurface(const SurfacePreparation& preparation_, const ControlPoints& points_,
                                   PatchInputs& inputs_)
    : preparation(preparation_), points(points_), inputs(inputs_)
{
}

InstancedSurface::~InstancedSurface() = default;

ProgramObject* InstancedSurface::drawingProgram() const
{
    return catalogueProgram(ShaderPool::slotBftViaGpu);
}

bool InstancedSurface::prepare(int level)
{
    if (preparation.getPatches().empty())
        return false;
    if (!seams)
        seams = createWordTexture(preparation.getLayout().seamWords());
    return seams && inputs.get(level, limit);
}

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
    program->setUniform1i("iSegments", 1 << level);
    program->setUniform1i("bLimit", limit ? 1 : 0);
    program->setUniform1i("iLightingModel", look.lightingModel);
    program->setUniform1f("fSurfaceSmoothness", look.smoothness);
    program->setUniform1i("bDrawNormals", look.showNormals ? 1 : 0);

    drawPatternInstances(*pattern, int(preparation.getPatches().size()), asPoints);
    program->unuse();
    for (int unit = 4; unit >= 0; --unit) {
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
    limit = on;
    return true;
}

void InstancedSurface::release()
{
    seams.reset();
}

size_t InstancedSurface::getBytes() const
{
    return seams ? size_t(seams->getWidth()) * size_t(seams->getHeight()) * 16 : 0;
}
